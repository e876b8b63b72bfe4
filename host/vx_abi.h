/* Basic types and conventions shared by every host interface header.
 *
 * Everything here is plain C so that the module, the host and any other
 * language binding agree on one layout. Host references are opaque 32-bit
 * values on every target; pointers are pointer-sized.
 *
 * Every operation of every suite is called on the host's thread, one call at
 * a time, and answers before it returns. An operation marked
 * [re-enters: ...] calls back into the module before it returns: through
 * main (a caller/selector pair) or through a callback the module handed
 * over. State the module reads in that callback must be current before the
 * call; state it keeps across the call may have changed after it. */
#ifndef VX_ABI_H
#define VX_ABI_H

#include <stdint.h>

#if defined(_WIN32) && defined(__i386__)
#define VXAPI __cdecl
#else
#define VXAPI
#endif

#if defined(_WIN32)
#define VX_EXPORT __declspec(dllexport)
#else
#define VX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define VX_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define VX_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* A result: 0 for success, otherwise a host or module code. */
typedef int32_t VxErr;

/* 32-bit boolean as it crosses the boundary: 0 is false, anything else true. */
typedef int32_t VxBool;

/* An opaque host reference (art, dictionary, key, menu item, dialog, ...).
 * 0 is the null reference. The module never looks inside one. */
typedef uint32_t VxRef;

typedef VxRef VxPluginRef;
typedef VxRef VxAccessRef;
typedef VxRef VxNotifierRef;
typedef VxRef VxContextRef;
typedef VxRef VxStringSource;

/* The 32-bit number whose bytes, most significant first, spell a, b, c, d. */
#define VX_FOURCC(a, b, c, d)                                          \
    ((int32_t)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | \
               ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

/* Codes both sides know. */
#define kVxErrNoMemory VX_FOURCC('!', 'M', 'E', 'M')     /* memory refused or an expected item missing */
#define kVxErrNotHandled VX_FOURCC('!', 'M', 'S', 'G')   /* the pair is not handled; never reaches the host */
#define kVxErrUserCancelled VX_FOURCC('S', 'T', 'O', 'P') /* the user cancelled */

#endif
