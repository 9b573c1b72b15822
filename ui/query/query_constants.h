#pragma once

// Constants of the query window shared by its layout and behaviour files.

#include <QColor>
#include <cstdint>

namespace tovaline::query {

// The design gives colours as Windows COLORREF values, 0x00BBGGRR.
inline QColor fromBgr(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The number shown on the QQ contact button and the one the chat link opens are two
// different accounts on purpose: the caption is the author's public number, the link goes
// to the chat service's contact entry.
inline constexpr char kCaptionQqNumber[] = "386027514";
inline constexpr char kChatQqNumber[] = "1732050808";
inline constexpr char kChatHost[] = "wpa.qq.com";

inline constexpr int kSearchBoxMaxBytes = 7;

// The result box's texts were laid out for a Chinese Windows dialog font: 12-pixel characters
// on 12-pixel lines, from the top of the box. The contact buttons stand beside the lines of the
// not-found text that name them: the QQ contact button (y 131 to 152) beside line 9,
// "请联系作者 QQ：", the IMEI query button (y 154 to 177) beside line 11, "或：".
inline constexpr int kResultLinePitch = 12;

} // namespace tovaline::query
