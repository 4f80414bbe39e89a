#include "platform/window/CursorIcon.h"

#include <cstddef>

CursorIcon arrowCursorIcon() {
    // 12 x 19 arrow: '#' black outline, '.' white fill, ' ' transparent.
    static const char* const rows[] = {
        "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ", "#....#      ",
        "#.....#     ", "#......#    ", "#.......#   ", "#........#  ", "#.........# ", "#......#####",
        "#...#..#    ", "#..# #..#   ", "#.#  #..#   ", "##    #..#  ", "#     #..#  ", "       #..# ",
        "       ##   ",
    };
    CursorIcon icon;
    icon.width = 12;
    icon.height = 19;
    icon.mask.resize(12 * 19);
    icon.colour.resize(12 * 19);
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 12; ++x) {
            char c = rows[y][x];
            icon.mask[size_t(y) * 12 + x] = c == ' ' ? 1 : 0;
            icon.colour[size_t(y) * 12 + x] = c == '.' ? 0xFFFFFFu : 0;
        }
    return icon;
}
