// Input-script commands and documents the built-in game's tests share.
#pragma once

#include <cstdint>
#include <string>

#include "game/reversi_rules.h"

// Screen geometry of the game's resources: the board window's content starts at (44, 12), its board
// 4 pixels in, 32 pixels a square.
constexpr int BOARD_TOP = 44 + 4, BOARD_LEFT = 12 + 4, SQUARE = 32;

// A click in the middle of a square of the board (0 is a1, top left).
inline std::string click_square(int sq) {
  return "click " + std::to_string(BOARD_LEFT + (sq % 8) * SQUARE + 16) + " " +
         std::to_string(BOARD_TOP + (sq / 8) * SQUARE + 16);
}

// A click on Black's first legal square from the start.
inline std::string click_first_move() {
  RvBoard start;
  rv_start(&start);
  uint8_t moves[64];
  rv_legal_moves(&start, RV_BLACK, moves);
  return click_square(moves[0]);
}

// A saved game of the game's own format whose first move breaks the rules.
inline std::string rule_breaking_game() {
  std::string game = "RVS1";
  game += char(2);
  game += char(0);  // a1: no disc to turn over at the start
  game += char(19);
  return game;
}
