// dxPSStartup.h — the printing system's start and end, in one place. Start
// runs each unit's initialization in the order the units depend on one
// another (services first, the bar-based preview window last, so that its
// registrations win); shutdown runs them in reverse, then the singleton
// factory frees every remaining service, newest first.
//
// Later units add their steps to the table in dxPSStartup.cpp at their
// place in that order. Both calls are idempotent.
#pragma once

void dxPSStartup();
void dxPSShutdown();
bool dxPSIsStarted();
