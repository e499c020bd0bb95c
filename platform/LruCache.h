#pragma once
// A cache of at most a given number of values by key that, when full, lets go of the value used
// least recently, so that a program running more texts than it holds keeps the ones it uses.
// Texts are hashed by the program's own function: a long SQL text is hashed on every use.

#include <QHashFunctions>
#include <QString>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/TextHash.h"

struct TextHasher {
    size_t operator()(const QString& text) const noexcept {
        return TextHash::of(text, QHashSeed::globalSeed());
    }
};

template <class Key, class Value, class Hash = TextHasher>
class LruCache {
public:
    explicit LruCache(size_t limit) : limit_(limit) {}
    // A copy would point into the list it was copied from; a move keeps the list's nodes.
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;
    LruCache(LruCache&&) = default;
    LruCache& operator=(LruCache&&) = default;

    size_t size() const { return where_.size(); }
    bool contains(const Key& key) const { return where_.count(key) > 0; }

    // The value of the key, now the one used last; nullptr when there is none.
    Value* find(const Key& key) {
        auto it = where_.find(key);
        if (it == where_.end())
            return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &order_.front().second;
    }
    // Removes the value of the key and hands it over.
    std::optional<Value> take(const Key& key) {
        auto it = where_.find(key);
        if (it == where_.end())
            return std::nullopt;
        Value value = std::move(it->second->second);
        order_.erase(it->second);
        where_.erase(it);
        return value;
    }
    // Adds a value for the key, unless the key holds one already (false then, and the value is
    // not taken); when that passes the limit, the value used least recently is handed to
    // `evicted` and removed.
    template <class Evicted>
    bool insert(const Key& key, Value value, Evicted&& evicted) {
        auto [it, added] = where_.try_emplace(key);
        if (!added)
            return false;
        order_.emplace_front(key, std::move(value));
        it->second = order_.begin();
        if (where_.size() > limit_) {
            evicted(order_.back().second);
            where_.erase(order_.back().first);
            order_.pop_back();
        }
        return true;
    }
    // Hands every value to `each` and empties the cache.
    template <class Each>
    void clear(Each&& each) {
        for (auto& entry : order_)
            each(entry.second);
        order_.clear();
        where_.clear();
    }

private:
    using Order = std::list<std::pair<Key, Value>>;
    size_t limit_;
    Order order_;  // the one used last first
    std::unordered_map<Key, typename Order::iterator, Hash> where_;
};
