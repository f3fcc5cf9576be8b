/*
 * Keeps pixels in memory together with the bookkeeping that lets copies of them stay current.
 * Access to the pixels first settles a pending paint, run once under a mutex either by the calling
 * thread or by the PaintAhead worker. Each edit raises the version and widens two changed
 * rectangles, one taken by TakeChanges and one used up by PremultipliedWords, so each consumer
 * refreshes at its own pace.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <condition_variable>
#include <deque>

#include "platform/render/Backend.h"

namespace render {

Color32 Color32::From(engine::Color c) {
    // Adding a half rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<uint8_t>(engine::Mathf::Clamp01(v) * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

namespace {
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : width_(width), height_(height), serial_(NextSerial()), name_(std::move(name)) {}

// An empty paint counts as already painted, so RunPaint never calls it. This reads paint_, which
// is declared before painted_ and so initialised first.
Texture::Texture(int width, int height, std::string name, Paint paint)
    : width_(width), height_(height), serial_(NextSerial()), name_(std::move(name)), paint_(std::move(paint)), painted_(!paint_) {}

Texture::~Texture() { ReleaseUpload(upload_); }

void Texture::RunPaint() const {
    // The paint edits through EditPixels, which comes back here while painted_ is still false;
    // locking the mutex again on the same thread would deadlock.
    if (painter_.load(std::memory_order_acquire) == std::this_thread::get_id()) return;  // the paint's own edits
    std::lock_guard lock(paintMutex_);
    // Another thread may have finished the paint while this one waited for the lock.
    if (painted_.load(std::memory_order_relaxed)) return;
    painter_.store(std::this_thread::get_id(), std::memory_order_release);
    try {
        paint_(const_cast<Texture&>(*this));  // kept: the pixels can be made again from it
    } catch (...) {
        painter_.store({}, std::memory_order_release);
        // Only the caller that ran the paint sees the exception; waiting threads find it painted
        // and carry on.
        painted_.store(true, std::memory_order_release);  // a failed paint leaves what it made, once
        throw;
    }
    painter_.store({}, std::memory_order_release);
    painted_.store(true, std::memory_order_release);
}

namespace {

// The worker of PaintAhead: started on first use, stopped (after the paint under way) at exit.
class PaintWorker {
public:
    void Add(std::vector<std::shared_ptr<Texture>> textures) {
        {
            std::lock_guard lock(mutex_);
            for (auto& texture : textures)
                if (texture && !texture->Painted()) queue_.push_back(std::move(texture));
            // Started under the lock, so two callers cannot both start a thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
        }
        wake_.notify_one();
    }

    ~PaintWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            std::shared_ptr<Texture> texture = std::move(queue_.front());
            queue_.pop_front();
            // Painting happens unlocked, so Add never waits for a paint to finish.
            lock.unlock();
            try {
                texture->PaintNow();
            } catch (...) {
                // a failed paint leaves the picture as far as it got, here as on a draw
            }
            // Dropped before relocking, as this may be the last reference and would then destroy
            // the texture.
            texture.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Texture>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

void PaintAhead(std::vector<std::shared_ptr<Texture>> textures) {
    static PaintWorker worker;
    worker.Add(std::move(textures));
}

namespace {

// The smallest rectangle holding both (an empty one adds nothing).
PixelRect Union(PixelRect a, PixelRect b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rounded division by 255 without dividing, for products up to 255 * 255: 200 * 128 = 25600
// becomes 25728, then (25728 + 100) >> 8 = 100.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

}  // namespace

std::vector<Color32>& Texture::EditPixels(PixelRect changed) {
    PaintNow();
    // Raised before the caller writes, so a reference kept from an earlier call must not be used
    // for new edits: they would go unnoticed.
    ++version_;
    // Clips to the picture: x 60 and width 10 in a texture 64 wide leave a width of 4.
    const int x0 = std::max(0, changed.x), y0 = std::max(0, changed.y);
    const int x1 = std::min(width_, changed.x + changed.width), y1 = std::min(height_, changed.y + changed.height);
    if (x1 > x0 && y1 > y0) {
        changed_ = Union(changed_, {x0, y0, x1 - x0, y1 - y0});
        wordsChanged_ = Union(wordsChanged_, {x0, y0, x1 - x0, y1 - y0});
    }
    return Storage();
}

const uint32_t* Texture::PremultipliedWords(const std::array<int, 4>& shifts) const {
    // Comes before version_ is read, because a paint run here raises it.
    const std::vector<Color32>& pixels = Storage();
    // The version with the byte order (two bits a shift); bands of one frame all find it made.
    uint64_t key = version_ << 8;
    // Version 3 with shifts 0, 8, 16, 24 gives 3 * 256 + 228 = 996. Versions start at 1, so no key
    // equals the initial 0.
    for (int i = 0; i < 4; ++i) key |= static_cast<uint64_t>(shifts[i] / 8 & 3) << (2 * i);
    if (wordsKey_.load(std::memory_order_acquire) == key) return words_.data();
    std::lock_guard lock(wordsMutex_);
    const uint64_t made = wordsKey_.load(std::memory_order_relaxed);
    if (made == key) return words_.data();
    PixelRect stale = wordsChanged_;
    if (words_.empty()) words_.assign(pixels.size(), 0);  // as clear as the pixels that were never edited
    else if ((made & 255) != (key & 255)) stale = {0, 0, width_, height_};
    for (int y = stale.y; y < stale.y + stale.height; ++y)
        for (int x = stale.x; x < stale.x + stale.width; ++x) {
            const size_t i = static_cast<size_t>(y) * width_ + x;
            const Color32 c = pixels[i];
            words_[i] = Div255(c.r * c.a) << shifts[0] | Div255(c.g * c.a) << shifts[1] | Div255(c.b * c.a) << shifts[2] |
                        uint32_t{c.a} << shifts[3];
        }
    wordsChanged_ = {};
    // Stored last: a thread that reads this key without the lock then also sees the finished
    // words.
    wordsKey_.store(key, std::memory_order_release);
    return words_.data();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit, engine::Vector2 pivot) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sprite->name = texture->Name();
    // Moved only after its size and name were read; the texture must not be null.
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->pivot = pivot;
    return sprite;
}

}  // namespace render
