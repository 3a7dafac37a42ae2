// The menu bar as the Window Manager draws it at the end of every composition.
#pragma once

// Draws the whole menu bar into the Window Manager port; nothing before InitWindows.
void menu_draw_bar();
