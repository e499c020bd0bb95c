#pragma once
// Keys of a QHash for the short texts that hot loops look up, hashed by a function of the
// program's own, which needs no support from the processor to be quick on a few characters. The
// container's seed, drawn per process, is still mixed in, and two keys are equal only when their
// texts are equal code unit for code unit.

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <cstring>

namespace TextHash {

inline size_t mix(quint64 h) noexcept {
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ULL;
    h ^= h >> 32;
    return size_t(h);
}

// Four code units at a time, each step a multiplication.
inline size_t of(QStringView text, size_t seed) noexcept {
    constexpr quint64 K = 0x9e3779b97f4a7c15ULL;
    quint64 h = (quint64(seed) ^ quint64(text.size())) * K;
    const char16_t* p = text.utf16();
    qsizetype n = text.size();
    for (; n >= 4; n -= 4, p += 4) {
        quint64 chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        h = (h ^ chunk) * K;
        h ^= h >> 29;
    }
    quint64 tail = 0;
    if (n > 0)
        std::memcpy(&tail, p, size_t(n) * sizeof(char16_t));
    h = (h ^ tail) * K;
    return mix(h);
}

}  // namespace TextHash

// A key that views a text held elsewhere, which must stay where it is while the key is kept.
struct TextViewKey {
    QStringView text;
    friend bool operator==(TextViewKey a, TextViewKey b) noexcept { return a.text == b.text; }
    friend size_t qHash(TextViewKey key, size_t seed) noexcept {
        return TextHash::of(key.text, seed);
    }
};

// A key that holds its text.
struct TextKey {
    QString text;
    friend bool operator==(const TextKey& a, const TextKey& b) noexcept { return a.text == b.text; }
    friend size_t qHash(const TextKey& key, size_t seed) noexcept {
        return TextHash::of(key.text, seed);
    }
};
