/*
 * Puts draw lists on a window or an off-screen picture, through an SDL renderer or, without one,
 * by writing pixels in software. A frame goes through BeginFrame, Submit and Present in that
 * order. In software, BeginFrame only notes the clear, Submit compares the list with the last one
 * and redraws damaged rows in parallel bands, and Present sends the changed parts to the window.
 * Event watches set flags that the next frame reads to redraw everything or to upload textures
 * again. A registry of live back ends decides whether a texture's copy may still be destroyed.
 */
#include "platform/render/Backend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstddef>
#include <optional>
#include <utility>
#include <set>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/BandPool.h"

namespace render {

// Submit hands the vertices to SDL_RenderGeometry through a cast, so size and member offsets have
// to agree; a change that breaks this stops the build here.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

// Kept for the whole process: textures held in statics are released after other statics.
std::set<uint64_t>& LiveBackends() {
    static auto* live = new std::set<uint64_t>();
    return *live;
}
// Ids count up and are not reused, so a copy left by a destroyed back end cannot pass for one of a
// later back end, as it could if pointers were compared.
uint64_t nextBackendId = 1;

}  // namespace

Viewport Letterbox(int targetWidth, int targetHeight, int referenceWidth, int referenceHeight) {
    // A target without area gives the default viewport. The reference sizes have to be above zero,
    // as both are divided by below.
    if (targetWidth <= 0 || targetHeight <= 0) return {};
    // Width that the full height allows, or height that the full width allows.
    long long widthForHeight = static_cast<long long>(targetHeight) * referenceWidth / referenceHeight;
    // A target of 1920 x 1080 and a reference of 1080 x 1920 allow a width of 607, so the viewport
    // is 607 x 1080 at x = 656, with bars left and right. The products are taken in long long,
    // which keeps them from overflowing int.
    Viewport v;
    if (widthForHeight <= targetWidth) {
        // Rounding down can give zero for a very small target, so at least one pixel is kept.
        v.width = static_cast<int>(std::max(1LL, widthForHeight));
        v.height = targetHeight;
    } else {
        v.width = targetWidth;
        v.height = std::max(1, static_cast<int>(static_cast<long long>(targetWidth) * referenceHeight / referenceWidth));
    }
    v.x = (targetWidth - v.width) / 2;
    v.y = (targetHeight - v.height) / 2;
    return v;
}

void ReleaseUpload(Texture::Upload& upload) {
    // If the back end is gone, its renderer has already freed the texture, and the handle is only
    // forgotten.
    if (upload.handle && LiveBackends().contains(upload.backend))
        SDL_DestroyTexture(static_cast<SDL_Texture*>(upload.handle));
    upload = {};
}

Backend::Backend(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window, bool vsync)
    : id_(nextBackendId++), renderer_(renderer), surface_(surface), window_(window), vsync_(vsync) {
    LiveBackends().insert(id_);
    // A missing renderer means drawing in software, and the methods below pick their path by the
    // same test. An off-screen surface has no window whose events could matter.
    if (!renderer_) {
        name_ = "software";
        if (window_) SDL_AddEventWatch(&Backend::WatchWindow, &refresh_);
        return;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) name_ = info.name;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_AddEventWatch(&Backend::WatchResets, this);
}

Backend::~Backend() {
    // A watch is removed with the same function and pointer it was added with, as SDL matches on
    // both. It goes before the members do, since an event could otherwise still reach them.
    if (renderer_) SDL_DelEventWatch(&Backend::WatchResets, this);
    // Destroying the renderer frees its textures; copies that point at them become stale.
    LiveBackends().erase(id_);
    if (window_ && !renderer_) SDL_DelEventWatch(&Backend::WatchWindow, &refresh_);
    // The renderer goes before the surface, because an off-screen renderer draws into that
    // surface.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

namespace {

// Draws `list` into `viewport` of `target`, in software, only on the rows [y0, y1). With
// `batchRows` (the rows each batch may touch), batches outside those rows are skipped whole.
void DrawInSoftware(const PixelTarget& target, const Viewport& viewport, const DrawList& list, int y0, int y1,
                    const std::vector<std::pair<int, int>>* batchRows = nullptr) {
    // The area that may be touched: the viewport cut to this band's rows. It is in target
    // coordinates, while a batch's clip and position count from the viewport's corner.
    const ClipRect whole{viewport.x, std::max(viewport.y, y0), viewport.width,
                         std::min(viewport.y + viewport.height, y1) - std::max(viewport.y, y0)};
    if (whole.height <= 0) return;
    for (size_t i = 0; i < list.Batches().size(); ++i) {
        const DrawBatch& batch = list.Batches()[i];
        // Row ranges are half open, so a batch that ends at y0 or starts at y1 has nothing in this
        // band. The entries go by batch index, so they have to come from this same list.
        if (batchRows && ((*batchRows)[i].second <= y0 || (*batchRows)[i].first >= y1)) continue;
        ClipRect clip = whole;
        if (batch.clip) {
            // Moves the batch's clip into target coordinates and intersects it with the band.
            // Without overlap the width or height comes out zero or negative, and the batch is
            // skipped below.
            int x0 = std::max(whole.x, viewport.x + batch.clip->x), top = std::max(whole.y, viewport.y + batch.clip->y);
            int x1 = std::min(whole.x + whole.width, viewport.x + batch.clip->x + batch.clip->width);
            int bottom = std::min(whole.y + whole.height, viewport.y + batch.clip->y + batch.clip->height);
            clip = {x0, top, x1 - x0, bottom - top};
        }
        if (clip.width <= 0 || clip.height <= 0) continue;
        if (batch.copyTo) {
            if (batch.texture) CopyPixels(target, viewport.x + batch.copyTo->x, viewport.y + batch.copyTo->y, clip, *batch.texture);
            continue;
        }
        DrawTriangles(target, viewport.x, viewport.y, clip, list.Vertices().data(), list.Indices().data() + batch.firstIndex,
                      batch.indexCount, batch.texture);
    }
}

// Fills the rows [y0, y1) of the target: black bars around the viewport, `background` in it.
void ClearRows(const PixelTarget& target, const Viewport& viewport, Color32 background, int y0, int y1) {
    // Bars exist only when the sizes differ. Whole rows are blackened first, and the viewport's
    // part is then filled over them.
    if (viewport.width != target.width || viewport.height != target.height)
        FillRect(target, {0, y0, target.width, y1 - y0}, Color32{0, 0, 0, 255});
    int top = std::max(y0, viewport.y), bottom = std::min(y1, viewport.y + viewport.height);
    FillRect(target, {viewport.x, top, viewport.width, bottom - top}, background);
}

// True when the list's first draw replaces every pixel of the viewport, so a clear before it
// would be drawn over unseen.
bool CoversViewport(const DrawList& list, const Viewport& viewport) {
    if (list.Batches().empty()) return false;
    const DrawBatch& first = list.Batches().front();
    if (!first.copyTo || !first.texture || !first.texture->HasPixels() || first.clip) return false;
    // The texture's own size counts here and not that of `copyTo`, since the software copy is
    // given only a position.
    return first.copyTo->x <= 0 && first.copyTo->y <= 0 && first.copyTo->x + first.texture->Width() >= viewport.width &&
           first.copyTo->y + first.texture->Height() >= viewport.height;
}

// A half-open range of target rows: y0 belongs to it, y1 does not.
struct Rows {
    int y0 = 0, y1 = 0;
};

// Cuts `rows` into at most about `count` bands of equal work, `cost` giving each row's (all
// rows alike without it); a band never spans two ranges.
std::vector<Rows> CutBands(const std::vector<Rows>& rows, int count, const std::vector<long long>* cost) {
    auto at = [&](int y) { return cost ? (*cost)[static_cast<size_t>(y)] : 1LL; };
    // Has to come out above zero: with no work at all, the loops that raise k would not end.
    long long total = 0;
    for (const Rows& r : rows)
        for (int y = r.y0; y < r.y1; ++y) total += at(y);
    std::vector<Rows> bands;
    long long done = 0;
    // The next share to reach: a band is cut once the work done passes k / count of the total. A
    // range of 100 equal rows cut for 4 bands breaks after 25, 50 and 75 rows, and the rest is the
    // last band.
    int k = 1;
    for (const Rows& r : rows) {
        int start = r.y0;
        for (int y = r.y0; y < r.y1; ++y) {
            done += at(y);
            // Compared as products, so no division rounds the shares. One heavy row can pass
            // several shares at once; k then moves beyond them all, and fewer bands come out than
            // asked for.
            if (done * count >= total * k && y + 1 < r.y1) {
                bands.push_back({start, y + 1});
                start = y + 1;
                while (done * count >= total * k) ++k;
            }
        }
        if (start < r.y1) bands.push_back({start, r.y1});
        while (done * count >= total * k) ++k;
    }
    return bands;
}

// Each row's work: the clear and the items drawn over it (their width times a rough cost).
std::vector<long long> RowCosts(int height, int width, bool clear, const std::vector<DamageTracker::Placed>& places) {
    // Holds only the places where the work changes, so an item takes two writes however tall it
    // is. One that is 100 wide with cost 2 on rows 10 to 14 adds 200 at 10 and takes it off at 15.
    // The extra slot is for items that reach the bottom.
    std::vector<long long> step(static_cast<size_t>(height) + 1, 0);
    for (const auto& p : places) {
        // An item wholly above or below the target gets y0 equal to y1, and its two entries cancel
        // out.
        const int y0 = std::clamp(p.bounds.y, 0, height), y1 = std::clamp(p.bounds.y + p.bounds.height, 0, height);
        step[static_cast<size_t>(y0)] += static_cast<long long>(p.bounds.width) * p.cost;
        step[static_cast<size_t>(y1)] -= static_cast<long long>(p.bounds.width) * p.cost;
    }
    std::vector<long long> cost(static_cast<size_t>(height));
    long long run = 0;
    // A row without items still costs 64, so CutBands does not get a total of zero.
    const long long base = 64 + (clear ? width / 8 : 0);  // a band's pass over the list, and the clear
    // The running sum turns the stored changes back into the work of each row.
    for (int y = 0; y < height; ++y) cost[static_cast<size_t>(y)] = base + (run += step[static_cast<size_t>(y)]);
    return cost;
}

// Clears (when `background` is set) and draws the rows `rows` of the target (all of it when
// empty) in bands, spread over the shared pool; the output is the same whatever the bands.
// With `places`, bands are cut to equal work and a little work stays on the calling thread.
void DrawBanded(const PixelTarget& target, const Viewport& viewport, std::optional<Color32> background, const DrawList* list,
                std::vector<Rows> rows = {}, const DamageTracker* tracked = nullptr) {
    const std::vector<DamageTracker::Placed>* places = tracked ? &tracked->Places() : nullptr;
    // Textures are painted and allocated here, on the calling thread, before the bands read them.
    if (list)
        for (const DrawBatch& batch : list->Batches())
            if (batch.texture && batch.texture->HasPixels()) (void)batch.texture->Pixels();
    // An empty list stands for the whole target, so a caller with nothing to redraw must not get
    // here; Submit returns before that.
    if (rows.empty()) rows.push_back({0, target.height});
    int height = 0;
    for (const Rows& r : rows) height += r.y1 - r.y0;
    constexpr int kMinRows = 32;
    // At most two bands a thread: 1080 rows ask for 33, which four threads limit to 8.
    int count = std::clamp(height / kMinRows, 1, BandPool::Shared().Threads() * 2);
    std::vector<long long> cost;
    if (places) {
        cost = RowCosts(target.height, target.width, background.has_value(), *places);
        // Counts only the rows to be drawn. A sum of 60000 asks for 60000 / 12000 = 5 bands, and
        // anything below 24000 stays in one.
        long long work = 0;
        for (const Rows& r : rows)
            for (int y = r.y0; y < r.y1; ++y) work += cost[static_cast<size_t>(y)];
        constexpr long long kWorkPerBand = 12000;  // below this, waking another thread costs more
        // Many bands: a thread that is late or preempted holds back only a small one.
        count = static_cast<int>(std::clamp(work / kWorkPerBand, 1LL, static_cast<long long>(BandPool::Shared().Threads() * 4)));
    }
    const std::vector<Rows> bands = CutBands(rows, count, places ? &cost : nullptr);
    // Bands share no row, so threads write to separate pixels. The lambda borrows this function's
    // locals, which relies on Run returning only after the last band.
    BandPool::Shared().Run(static_cast<int>(bands.size()), [&](int band) {
        const Rows& r = bands[static_cast<size_t>(band)];
        if (background) ClearRows(target, viewport, *background, r.y0, r.y1);
        if (list) DrawInSoftware(target, viewport, *list, r.y0, r.y1, tracked ? &tracked->BatchRows() : nullptr);
    });
}

// The surface's pixels as a target, when they are 32-bit with a byte per colour.
std::optional<PixelTarget> TargetOf(SDL_Surface* s) {
    // Pixels are written without locking, so a surface that asks to be locked is refused.
    if (!s || !s->pixels || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4) return std::nullopt;
    const SDL_PixelFormat& f = *s->format;
    // Each colour has to fill one whole byte: shifts of 0, 8 and 16 with 8-bit masks pass, a
    // layout with 10 bits a colour does not.
    for (auto [mask, shift] : {std::pair{f.Rmask, f.Rshift}, {f.Gmask, f.Gshift}, {f.Bmask, f.Bshift}})
        if (mask != 0xffu << shift || shift % 8 != 0) return std::nullopt;
    // SDL gives the pitch in bytes and the target counts in 32-bit pixels, hence the division by
    // 4.
    return PixelTarget{static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, f.Rshift, f.Gshift, f.Bshift, f.Amask};
}

}  // namespace

std::unique_ptr<Backend> Backend::ForWindow(SDL_Window* window, bool software, bool vsync) {
    Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = nullptr;
    if (!software) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (!renderer) {
        if (!software) engine::Log::Warning(std::string("[Render] No hardware renderer, drawing in software: ") + SDL_GetError());
        // The window's own surface, not one that SDL would back with OpenGL: loading a GL
        // driver costs a tenth of a second and much memory for nothing here.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // If TargetOf accepts the surface's layout, no SDL renderer is made at all. Otherwise
        // SDL's own software renderer takes over, without vsync.
        if (TargetOf(SDL_GetWindowSurface(window))) return std::unique_ptr<Backend>(new Backend(nullptr, nullptr, window, false));
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        vsyncFlag = 0;
    }
    if (!renderer) {
        engine::Log::Error(std::string("[Render] No renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    // Vsync may be refused, so the flag is read back from the renderer; the back end gets true
    // only if it was both asked for and granted.
    bool hasVsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    return std::unique_ptr<Backend>(new Backend(renderer, nullptr, window, hasVsync && vsyncFlag));
}

std::unique_ptr<Backend> Backend::Offscreen(int width, int height) {
    // Red, green, blue and alpha lie in this byte order on any machine, one byte each, as TargetOf
    // requires. On success the back end owns the surface and frees it when destroyed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface || !TargetOf(surface)) {
        engine::Log::Error(std::string("[Render] No off-screen surface: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Backend>(new Backend(nullptr, surface, nullptr, false));
}

std::unique_ptr<Backend> Backend::OffscreenRenderer(int width, int height) {
    // Takes the renderer path without a window: SDL draws into this surface in memory, which
    // therefore has to outlive the renderer.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        engine::Log::Error(std::string("[Render] No off-screen renderer: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Backend>(new Backend(renderer, surface, nullptr, false));
}

// Asks a software window's back end to draw and send the whole picture again when the window
// was uncovered, shown or resized.
int Backend::WatchWindow(void* refresh, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT) switch (event->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                // Two flags, because they are used up at different moments: `redraw` by the next
                // Submit, `show` by the next Present.
                auto* r = static_cast<Refresh*>(refresh);
                r->redraw = true;
                r->show = true;
                break;
            }
            default: break;
        }
    // SDL ignores what an event watch returns, so the event still reaches the queue.
    return 1;
}

// Called on the thread that reports the event (SDL's, or the one drawing).
int Backend::WatchResets(void* backend, SDL_Event* event) {
    // Only a flag is set here. BeginRendererFrame acts on it, so the textures are replaced by the
    // thread that draws.
    if (event->type == SDL_RENDER_DEVICE_RESET) static_cast<Backend*>(backend)->lost_ = true;
    return 0;
}

Viewport Backend::BeginFrame(engine::Color background) {
    if (renderer_) return BeginRendererFrame(background);
    // Asked for in each frame, since SDL replaces the window's surface when the size changes. If
    // it cannot be used, the target has no pixels, and Submit and Present leave it alone.
    target_ = TargetOf(surface_ ? surface_ : SDL_GetWindowSurface(window_)).value_or(PixelTarget{});
    viewport_ = surface_ ? Viewport{0, 0, target_.width, target_.height} : Letterbox(target_.width, target_.height);
    if (target_.pixels != drawnOn_) refresh_.redraw = refresh_.show = true;  // a new surface: nothing of it is drawn yet
    drawnOn_ = target_.pixels;
    background_ = Color32::From(background);
    background_.a = 255;
    // Submit drops this clear when the list covers the target or nothing has changed. If no list
    // comes, FinishClear carries it out.
    pendingClear_ = background_;  // done with the drawing, in bands
    submitted_ = false;
    rowsDrawn_ = 0;
    return viewport_;
}

Viewport Backend::BeginRendererFrame(engine::Color background) {
    // Read and cleared in one step, so a reset reported just after it is kept for the next frame.
    // The higher generation makes TextureFor replace older copies, each at its next use.
    if (lost_.exchange(false)) {
        ++generation_;
        engine::Log::Warning("[Render] The renderer lost its textures; they are uploaded again");
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    viewport_ = Letterbox(w, h);
    bool bars = viewport_.width != w || viewport_.height != h;
    Color32 bg = Color32::From(background);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A plain fill, not a blend: in software a blended fill of the whole picture costs
    // milliseconds.
    SDL_SetRenderDrawColor(renderer_, bars ? 0 : bg.r, bars ? 0 : bg.g, bars ? 0 : bg.b, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect rect{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    // From here on coordinates count from the viewport's corner, both for the fill below and for
    // the lists that Submit draws.
    SDL_RenderSetViewport(renderer_, &rect);
    if (bars) {
        // With bars the clear was black, so the viewport needs its own fill. Blending is then put
        // back to what the constructor set.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_Rect whole{0, 0, viewport_.width, viewport_.height};
        SDL_RenderFillRect(renderer_, &whole);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    return viewport_;
}

void* Backend::TextureFor(const Texture& texture) {
    Texture::Upload& up = texture.GpuCopy();
    // A copy made by another back end or before the last reset cannot be drawn here. A texture
    // keeps a single copy, so drawing it in two back ends by turns uploads it anew each time.
    if (up.handle && (up.backend != id_ || up.generation != generation_)) ReleaseUpload(up);
    const PixelRect whole{0, 0, texture.Width(), texture.Height()};
    bool fresh = false;
    if (!up.handle) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           texture.Width(), texture.Height());
        if (!t) return nullptr;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        up = {id_, t, 0, generation_};
        fresh = true;
    }
    if (fresh || up.version != texture.Version()) {
        // Pixels() may paint the picture at this moment, so it runs before the changes are taken
        // and the version is recorded.
        const Color32* pixels = texture.Pixels().data();
        PixelRect changed = texture.TakeChanges();
        // A new SDL texture has no contents yet and needs the whole picture; so does a new version
        // that reports no changed area.
        if (fresh || changed.Empty()) changed = whole;
        const SDL_Rect rect{changed.x, changed.y, changed.width, changed.height};
        // The pointer starts at the changed corner while the pitch stays that of a full row: in a
        // texture 256 wide, a change at (10, 3) starts 778 pixels in.
        if (SDL_UpdateTexture(static_cast<SDL_Texture*>(up.handle), &rect,
                              pixels + static_cast<size_t>(changed.y) * texture.Width() + changed.x,
                              texture.Width() * static_cast<int>(sizeof(Color32))) != 0) {
            engine::Log::Error(std::string("[Render] Cannot upload the texture ") + texture.Name() + ": " + SDL_GetError());
            // Without the copy, the next draw creates and fills a new one instead of using
            // contents that are out of date.
            ReleaseUpload(up);
            return nullptr;
        }
        up.version = texture.Version();
    }
    return up.handle;
}

void Backend::Submit(const DrawList& list) {
    if (!renderer_) {
        if (!target_.pixels) return;
        // A first picture that covers the whole target hides the clear, so the clear can be left
        // out. With bars it has to stay, as it also paints them black.
        if (CoversViewport(list, viewport_) && viewport_.width == target_.width && viewport_.height == target_.height)
            pendingClear_.reset();
        if (submitted_ || !tracking_) {
            // A second list in one frame goes over the first, so the next frame cannot compare.
            DrawBanded(target_, viewport_, pendingClear_, &list);
            rowsDrawn_ = target_.height;
            damage_.Forget();
            // Nothing was compared, so there is no list of changed parts and Present sends the
            // whole window.
            presentWhole_ = true;
            // Dropped so that a further list in this frame does not wipe what was just drawn.
            pendingClear_.reset();
            return;
        }
        submitted_ = true;
        // Read and cleared together before the drawing, so an event that arrives during it counts
        // for the next frame.
        const bool whole = refresh_.redraw.exchange(false);
        // The answer has three forms: no value asks for everything to be redrawn, an empty list
        // means nothing changed, and otherwise it holds the bands that differ.
        auto damage = damage_.Compare(list, {viewport_.x, viewport_.y, viewport_.width, viewport_.height}, background_,
                                      target_.width, target_.height, whole);
        std::vector<Rows> rows;
        if (!damage) {
            presentWhole_ = true;
            rowsDrawn_ = target_.height;
        } else if (damage->empty()) {
            // The surface still holds the last frame, and a clear left pending would be carried
            // out by Present and wipe it.
            pendingClear_.reset();
            return;  // the picture is as it was
        } else {
            for (const ClipRect& band : *damage) {
                // Full rows are redrawn whatever the band's width; the rectangle itself is kept
                // for Present.
                rows.push_back({band.y, band.y + band.height});
                rowsDrawn_ += band.height;
                if (window_) changed_.push_back(band);
            }
            if (changed_.size() > 64) presentWhole_ = true;  // frames drawn and never presented
        }
        // When everything is to be redrawn `rows` is empty here, which DrawBanded takes as the
        // whole target.
        DrawBanded(target_, viewport_, pendingClear_, &list, std::move(rows), &damage_);
        pendingClear_.reset();
        return;
    }
    // The batches share one vertex array, and each picks its triangles by a range of indices. The
    // cast rests on the layout checks at the top.
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.Vertices().data());
    int vertexCount = static_cast<int>(list.Vertices().size());
    for (const DrawBatch& batch : list.Batches()) {
        if (batch.indexCount == 0 && !batch.copyTo) continue;
        if (batch.clip) {
            if (batch.clip->width <= 0 || batch.clip->height <= 0) continue;
            SDL_Rect r{batch.clip->x, batch.clip->y, batch.clip->width, batch.clip->height};
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        // Also null when the upload failed: a copy is then skipped, while triangles are drawn in
        // their vertex colours alone.
        auto* texture = batch.texture ? static_cast<SDL_Texture*>(TextureFor(*batch.texture)) : nullptr;
        if (batch.copyTo) {
            if (!texture) continue;
            // A plain copy, with no blending.
            SDL_Rect to{batch.copyTo->x, batch.copyTo->y, batch.copyTo->width, batch.copyTo->height};
            // The blend mode belongs to the texture, so it is put back for batches that draw the
            // same texture as triangles.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, texture, nullptr, &to);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            continue;
        }
        SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, list.Indices().data() + batch.firstIndex,
                           batch.indexCount);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

Image Backend::ReadPixels() const {
    Image image;
    image.width = viewport_.width;
    image.height = viewport_.height;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!renderer_) {
        if (!target_.pixels) return image;
        // If no list was submitted yet, the noted clear has to be carried out before the pixels
        // are read.
        FinishClear();
        for (int y = 0; y < image.height; ++y) {
            // Starts past the bars: `pitch` steps through the target's rows, while the image holds
            // the viewport alone.
            const uint32_t* row = target_.pixels + static_cast<size_t>(y + viewport_.y) * target_.pitch + viewport_.x;
            for (int x = 0; x < image.width; ++x) image.pixels[static_cast<size_t>(y) * image.width + x] = target_.Unpack(row[x]);
        }
        return image;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             image.width * static_cast<int>(sizeof(Color32))) != 0)
        engine::Log::Error(std::string("[Render] Cannot read the picture back: ") + SDL_GetError());
    // The picture is meant to be opaque, whatever alpha the renderer left in it.
    for (Color32& c : image.pixels) c.a = 255;
    return image;
}

std::optional<Image> Backend::DrawToImage(const DrawList& list, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    std::optional<Image> image;
    if (!renderer_) {
        // Zero pixels are transparent and, with no background given, stay so where the list draws
        // nothing. No tracker is passed either, so the comparison with the last frame is not
        // disturbed.
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
        const PixelTarget target{pixels.data(), width, height, width};
        DrawBanded(target, {0, 0, width, height}, std::nullopt, &list);
        image.emplace();
        image->width = width;
        image->height = height;
        image->pixels.reserve(pixels.size());
        // Unpack reverses the packing of this same target, so the order of the colours inside it
        // does not matter here.
        for (uint32_t p : pixels) image->pixels.push_back(target.Unpack(p));
        return image;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return std::nullopt;
    // With a renderer, Submit touches none of the software path's frame state, so it can draw this
    // list in the middle of a frame.
    if (SDL_SetRenderTarget(renderer_, texture) == 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        Submit(list);
        image.emplace();
        image->width = width;
        image->height = height;
        image->pixels.resize(static_cast<size_t>(width) * height);
        // A failed read gives no image rather than a blank one.
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->pixels.data(),
                                 width * static_cast<int>(sizeof(Color32))) != 0)
            image.reset();
        // Returns to the usual target and sets the frame's viewport again, so that a list
        // submitted afterwards lands where it belongs.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_Rect rect{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
        SDL_RenderSetViewport(renderer_, &rect);
    }
    SDL_DestroyTexture(texture);
    return image;
}

void Backend::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
    else if (window_ && target_.pixels) {
        // Carries out the clear of a frame in which no list was submitted.
        FinishClear();
        // The exchange stands first so that the flag is used up even when presentWhole_ is set;
        // the other way round it would remain and send the next frame whole as well.
        if (refresh_.show.exchange(false) || presentWhole_) {
            SDL_UpdateWindowSurface(window_);
        } else if (!changed_.empty()) {
            std::vector<SDL_Rect> rects;
            for (const ClipRect& c : changed_) rects.push_back({c.x, c.y, c.width, c.height});
            SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        }
    }
    changed_.clear();
    presentWhole_ = false;
}

void Backend::SetDamageTracking(bool on) {
    tracking_ = on;
    // The remembered list may no longer match what the target shows, so the next comparison starts
    // afresh.
    damage_.Forget();
}

void Backend::FinishClear() const {
    // Does nothing once Submit has drawn, since that leaves no clear pending.
    if (!pendingClear_ || !target_.pixels) return;
    // Without rows or a list this fills the whole target, bars included, with no drawing on top.
    DrawBanded(target_, viewport_, pendingClear_, nullptr);
    pendingClear_.reset();
    refresh_.redraw = true;  // the last frame's picture is gone
    presentWhole_ = true;
}

}  // namespace render
