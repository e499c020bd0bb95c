#pragma once
// Names whose letter case differs beyond A-Z, for the searches, the statistics filter and the
// look-ups: each stored text, and another writing of it that must find it as the same text.

#include <QString>

struct FoldingText {
    const char* stored;
    const char* sameText;  // the stored text in other letter case
};

inline constexpr FoldingText FoldingTexts[] = {
    {"CAFÉ OLÉ", "café olé"},
    {"École d'été", "ÉCOLE D'ÉTÉ"},
    {"Straße Cup", "STRAẞE CUP"},            // capital sharp s
    {"ΟΔΟΣ Bowl", "οδος bowl"},              // final sigma
    {"Москва Open", "МОСКВА OPEN"},          // Cyrillic
    {"Cafe\u0301 Noir", "CAFE\u0301 NOIR"},  // a combining accent
    {"東京 Lanes", "東京 LANES"},            // CJK
    {"🎳 Strike Night", "🎳 STRIKE NIGHT"},    // beyond 16 bits
    {"\u212A-Bowl", "k-bowl"},               // the Kelvin sign, folded to an ASCII k
    {"ǄEMAL Cup", "ǅemal cup"},              // a title-case digraph
    {"Tuesday Mixed", "TUESDAY MIXED"},
};

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}
