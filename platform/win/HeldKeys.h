// HeldKeys.h — for a display backend: bringing the key states back in line
// with the keyboard after keys went up or down where the program could not
// see them.
#pragma once
#include <bitset>

// The keyboard as the display found it on getting the focus back: Held has
// the virtual keys that are really down. Shift, Ctrl, Alt and the Windows
// keys that the key states still think down but are no longer held go up,
// without a message: they went up while another program (the window
// manager's Alt+Tab, Alt+F4) had the keyboard, and a key state left down
// would make every later key a chord. They go up in the asynchronous state
// at once, and in the thread's key state once the thread has read the
// input that came before (keys that came while they were held stay their
// chords). Keys held now stay as the program last saw them.
void ReleaseModifiersNotHeld(const std::bitset<256>& Held);
