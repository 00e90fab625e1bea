#pragma once
#include <cstdint>

// The codes the shell and the view exchange, named once for both: what a
// click in the view hit, and the camera's moves (each taken `step` times).

// Answers of a click.
enum ViewClick : int32_t {
    kClickNothing = -1,
    kClickWindow = 0, // a window or the separator
    kClickFile = 1,
    kClickNew = 2,
    kClickSave = 3,
    kClickLoad = 4,
    kClickOption = 5,
    kClickMap = 6,
    kClickPicked = 7,
    kClickHelp = 8,
    kClickExit = -2,
};

// Camera commands.
enum CameraMove : int32_t {
    kCameraForward = 0,  // along the ground; lets go of a followed creature
    kCameraTurnRight = 1,
    kCameraBackward = 2, // along the ground; lets go of a followed creature
    kCameraTurnLeft = 3,
    kCameraPitchUp = 4,
    kCameraPitchDown = 5,
    kCameraCloser = 6,   // along the line of sight, no lower than 70
    kCameraFarther = 7,  // against the line of sight, no higher than 3000
};
