// Stubs for every function of SDL2 and SDL2_ttf. Each jumps through its slot; a slot starts at a
// binder that loads the library (on the first call of any of its functions), looks the function
// up, stores it in the slot and goes on into it with the caller's registers as they were.
// x86-64 System V only; elsewhere the libraries are linked (CMakeLists.txt).

#ifndef CHROMA_SDL_LINKED

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>

#if !defined(__x86_64__) || !defined(__linux__)
#error "the SDL stubs are written for x86-64 Linux"
#endif

extern "C" {

#define CHROMA_SDL_CALL(name, library, index, offset) __attribute__((visibility("hidden"))) void chroma_sdl_bind_##index();
#include "SdlCalls.inc"
#undef CHROMA_SDL_CALL

__attribute__((visibility("hidden"))) void* chroma_sdl_slots[] = {
#define CHROMA_SDL_CALL(name, library, index, offset) reinterpret_cast<void*>(&chroma_sdl_bind_##index),
#include "SdlCalls.inc"
#undef CHROMA_SDL_CALL
};

__attribute__((visibility("hidden"))) void* chroma_sdl_resolve(unsigned long index);

}  // extern "C"

namespace {

struct Call {
    const char* name;
    int library;
};

constexpr Call kCalls[] = {
#define CHROMA_SDL_CALL(name, library, index, offset) {#name, library},
#include "SdlCalls.inc"
#undef CHROMA_SDL_CALL
};

constexpr const char* kLibraries[] = {CHROMA_SDL_LIBRARIES};

[[noreturn]] void Fail(const char* what, const char* name) {
    const char* error = dlerror();
    std::fprintf(stderr, "chroma-climb: cannot load %s (%s): %s\n", what, name, error ? error : "not found");
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void* chroma_sdl_resolve(unsigned long index) {
    static std::mutex mutex;
    static void* handles[std::size(kLibraries)] = {};
    std::lock_guard lock(mutex);
    const Call& call = kCalls[index];
    void*& handle = handles[call.library];
    if (!handle) handle = dlopen(kLibraries[call.library], RTLD_NOW | RTLD_LOCAL);
    if (!handle) Fail(kLibraries[call.library], call.name);
    void* function = dlsym(handle, call.name);
    if (!function) Fail(kLibraries[call.library], call.name);
    __atomic_store_n(&chroma_sdl_slots[index], function, __ATOMIC_RELEASE);
    return function;
}

// The binder keeps the argument registers (and %rax, the vector count of a variadic call) around
// the look-up; on entry the stub has pushed its index above the caller's return address.
asm(R"(
    .text
    .p2align 4
    .hidden chroma_sdl_bind
    .type chroma_sdl_bind, @function
chroma_sdl_bind:
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $136, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq 192(%rsp), %rdi
    call chroma_sdl_resolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    addq $8, %rsp
    jmp *%r11
    .size chroma_sdl_bind, .-chroma_sdl_bind
)");

#define CHROMA_SDL_CALL(name, library, index, offset)                    \
    asm(".text\n"                                                        \
        ".globl " #name "\n"                                             \
        ".type " #name ", @function\n" #name ":\n"                       \
        "    jmp *chroma_sdl_slots+" #offset "(%rip)\n"                  \
        ".size " #name ", .-" #name "\n"                                 \
        ".globl chroma_sdl_bind_" #index "\n"                            \
        ".hidden chroma_sdl_bind_" #index "\n"                           \
        ".type chroma_sdl_bind_" #index ", @function\n"                  \
        "chroma_sdl_bind_" #index ":\n"                                  \
        "    pushq $" #index "\n"                                        \
        "    jmp chroma_sdl_bind\n"                                      \
        ".size chroma_sdl_bind_" #index ", .-chroma_sdl_bind_" #index "\n");
#include "SdlCalls.inc"
#undef CHROMA_SDL_CALL

#endif  // CHROMA_SDL_LINKED
