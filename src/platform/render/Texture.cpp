#include "platform/render/Texture.h"

#include <algorithm>
#include <condition_variable>
#include <deque>

#include "platform/render/Backend.h"

namespace render {

Color32 Color32::From(engine::Color c) {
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

Texture::Texture(int width, int height, std::string name, Paint paint)
    : width_(width), height_(height), serial_(NextSerial()), name_(std::move(name)), paint_(std::move(paint)), painted_(!paint_) {}

Texture::~Texture() { ReleaseUpload(upload_); }

void Texture::RunPaint() const {
    if (painter_.load(std::memory_order_acquire) == std::this_thread::get_id()) return;  // the paint's own edits
    std::lock_guard lock(paintMutex_);
    if (painted_.load(std::memory_order_relaxed)) return;
    painter_.store(std::this_thread::get_id(), std::memory_order_release);
    try {
        paint_(const_cast<Texture&>(*this));  // kept: the pixels can be made again from it
    } catch (...) {
        painter_.store({}, std::memory_order_release);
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
            lock.unlock();
            try {
                texture->PaintNow();
            } catch (...) {
                // a failed paint leaves the picture as far as it got, here as on a draw
            }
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

std::vector<Color32>& Texture::EditPixels(PixelRect changed) {
    PaintNow();
    ++version_;
    const int x0 = std::max(0, changed.x), y0 = std::max(0, changed.y);
    const int x1 = std::min(width_, changed.x + changed.width), y1 = std::min(height_, changed.y + changed.height);
    if (x1 > x0 && y1 > y0) {
        if (!changed_.Empty()) {
            const int ux0 = std::min(x0, changed_.x), uy0 = std::min(y0, changed_.y);
            const int ux1 = std::max(x1, changed_.x + changed_.width), uy1 = std::max(y1, changed_.y + changed_.height);
            changed_ = {ux0, uy0, ux1 - ux0, uy1 - uy0};
        } else {
            changed_ = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    return Storage();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit, engine::Vector2 pivot) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    sprite->name = texture->Name();
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite->pivot = pivot;
    return sprite;
}

}  // namespace render
