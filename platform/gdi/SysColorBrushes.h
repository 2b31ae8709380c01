// SysColorBrushes.h — the system colour brushes follow a changed colour table.
#pragma once

// Gives every brush GetSysColorBrush handed out the table's current colour.
void GdiSysColorsChanged();
