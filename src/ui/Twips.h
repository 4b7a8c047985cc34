#pragma once
// Screen sizes are given in twips, 15 to a pixel at the usual 96 dots per
// inch.

namespace zemlo::ui {

inline constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr int Twips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace zemlo::ui
