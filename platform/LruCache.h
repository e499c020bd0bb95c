#pragma once
// A cache of at most a given number of values by key that, when full, lets go of the value used
// least recently, so that a program running more texts than it holds keeps the ones it uses.

#include <QHash>
#include <list>
#include <optional>
#include <utility>

template <class Key, class Value>
class LruCache {
public:
    explicit LruCache(qsizetype limit) : limit_(limit) {}
    // A copy would point into the list it was copied from; a move keeps the list's nodes.
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;
    LruCache(LruCache&&) = default;
    LruCache& operator=(LruCache&&) = default;

    qsizetype size() const { return qsizetype(order_.size()); }
    bool contains(const Key& key) const { return where_.contains(key); }

    // The value of the key, now the one used last; nullptr when there is none.
    Value* find(const Key& key) {
        auto it = where_.constFind(key);
        if (it == where_.constEnd())
            return nullptr;
        order_.splice(order_.begin(), order_, *it);
        return &order_.front().second;
    }
    // Removes the value of the key and hands it over.
    std::optional<Value> take(const Key& key) {
        auto it = where_.find(key);
        if (it == where_.end())
            return std::nullopt;
        Value value = std::move((*it)->second);
        order_.erase(*it);
        where_.erase(it);
        return value;
    }
    // Adds a value for a key it does not hold yet; when that passes the limit, the value used
    // least recently is handed to `evicted` and removed.
    template <class Evicted>
    void insert(const Key& key, Value value, Evicted&& evicted) {
        order_.emplace_front(key, std::move(value));
        where_.insert(key, order_.begin());
        if (size() > limit_) {
            evicted(order_.back().second);
            where_.remove(order_.back().first);
            order_.pop_back();
        }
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
    qsizetype limit_;
    Order order_;  // the one used last first
    QHash<Key, typename Order::iterator> where_;
};
