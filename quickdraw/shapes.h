// Shapes drawn through the pixel writer: rectangles, lines with a rectangular pen, ovals, rounded
// rectangles, arcs and regions, framed with the port's pen or filled with a pattern and mode.
#pragma once

#include <cstdint>

#include "quickdraw/rects.h"

enum : int32_t { SHAPE_OVAL = 0, SHAPE_ROUND = 1, SHAPE_ARC = 2 };

// kind 0: the oval inscribed in rect; 1: the rounded rectangle with a = ovalWidth, b = ovalHeight;
// 2: the wedge of the oval with a = startAngle, b = arcAngle (degrees clockwise from 12 o'clock).
struct ShapeSpec {
  PackedRect rect;
  int32_t a, b, kind;
};

void qd_fill_rect(uint32_t port, PackedRect r, const uint8_t* pat, int mode);
void qd_frame_rect(uint32_t port, PackedRect r);
void qd_line(uint32_t port, int hFrom, int vFrom, int hTo, int vTo);
void qd_oval(uint32_t port, PackedRect r, int fill, const uint8_t* pat, int mode);
void qd_frame_round(uint32_t port, PackedRect r, int ovalWidth, int ovalHeight, int fill, const uint8_t* pat,
                    int mode);
void shape_draw(uint32_t port, const ShapeSpec* spec, int fill, const uint8_t* pat, int mode);
bool shape_in(const ShapeSpec* spec, int h, int v);  // the pixel-centre test
void rgn_draw(uint32_t port, uint32_t rgn, int fill, const uint8_t* pat, int mode);
