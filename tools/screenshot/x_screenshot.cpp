/*
 * Reads the root window's pixels through Xlib into an RGB image and passes it on for PNG encoding.
 * WriteScreenPng opens and closes its own connection, while GrabScreen leaves the caller's
 * connection open.
 */
#include "x_screenshot.h"

#include "png_writer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

bool GrabScreen(Display* display, datakit::Image& out)
{
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, root, &attributes) == 0)
        return false;
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    out = datakit::Image(attributes.width, attributes.height, 3);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            // The shifts fit masks 0xff0000, 0xff00 and 0xff: pixel 0x336699 then gives red 0x33,
            // green 0x66, blue 0x99.
            const unsigned long pixel = XGetPixel(image, x, y);
            out.Set(x, y,
                    {static_cast<uint8_t>((pixel & image->red_mask) >> 16),
                     static_cast<uint8_t>((pixel & image->green_mask) >> 8),
                     static_cast<uint8_t>(pixel & image->blue_mask), 255});
        }
    // Frees the pixel data along with the XImage structure.
    XDestroyImage(image);
    return true;
}

bool WriteScreenPng(const std::string& path, std::string* error)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        if (error != nullptr)
            *error = "cannot open the display";
        return false;
    }
    datakit::Image shot;
    const bool grabbed = GrabScreen(display, shot);
    // Closing before the check releases the connection on both paths; the copied pixels in shot no
    // longer need it.
    XCloseDisplay(display);
    if (!grabbed) {
        if (error != nullptr)
            *error = "cannot read the screen";
        return false;
    }
    return datakit::WritePng(path, shot, error);
}
