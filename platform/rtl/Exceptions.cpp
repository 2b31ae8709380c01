/*
 * Defines Abort, which leaves only by throwing, as its [[noreturn]] declaration requires.
 */
#include "platform/rtl/Exceptions.h"

void Abort() { throw EAbort("Operation aborted"); }
