// RegisteredClasses.h — the streaming class list as a whole, for code that
// walks every class of a kind (a check of every form the program makes).
#pragma once
#include <vector>
#include "platform/rtl/TypInfo.h"

// Every class registered with RegisterClass now, in the order registered.
std::vector<TClass> RegisteredClasses();
