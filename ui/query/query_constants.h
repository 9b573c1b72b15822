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

} // namespace tovaline::query
