#pragma once
// The keys the menus understand, whatever device they come from (arrow keys, Enter, Escape).
enum class MenuKey { Up, Down, Left, Right, Enter, Back };
