#pragma once
// What the map needs to know of every view object: the template it came
// from, its size and the colour of its dot. A second base of every life
// object.

struct GL3DLifeInfo {
    virtual ~GL3DLifeInfo() = default;

    // The map colour of a kind at a size (size class - 1), components 0..1.
    void SetMapColourFor(int kind, int size);

    int templateNumber = -1;
    int size = 0; // size class - 1 (0..2; blocks 0..3)
    float mapColour[3] = {0, 0, 0};
};
