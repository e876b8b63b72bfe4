/* Typed key/value dictionaries held by the host (effect parameters, instance info). */
#ifndef VX_DICTIONARY_SUITE_H
#define VX_DICTIONARY_SUITE_H

#include "vx_abi.h"

#define kVxDictionarySuite "VX Dictionary Suite"
#define kVxDictionarySuiteVersion 6

/* Read codes that say the entry is not there as asked: no entry of the key, or an entry
 * stored with another type. Any other code is a failure of the read itself. */
#define kVxErrNoSuchKey VX_FOURCC('N', 'O', 'K', 'Y')
#define kVxErrWrongType VX_FOURCC('D', 'T', 'Y', 'P')

typedef VxRef VxDictionaryRef;
typedef VxRef VxDictKey;

typedef struct VxDictionarySuite {
    /* The key for name (zero-terminated); 0 when name is null or empty. */
    VxDictKey(VXAPI *KeyForName)(const char *name);
    /* Reads: 0 and *value set, else a code (kVxErrNoSuchKey, kVxErrWrongType or another); *value
     * untouched on error. */
    VxErr(VXAPI *ReadInteger)(VxDictionaryRef dict, VxDictKey key, int32_t *value);
    VxErr(VXAPI *ReadReal)(VxDictionaryRef dict, VxDictKey key, float *value);
    VxErr(VXAPI *ReadBoolean)(VxDictionaryRef dict, VxDictKey key, VxBool *value);
    /* Copies at most size - 1 bytes and a terminating zero. */
    VxErr(VXAPI *ReadString)(VxDictionaryRef dict, VxDictKey key, char *buffer, int32_t size);
    /* Writes replace any entry of the key, whatever its type. */
    VxErr(VXAPI *WriteInteger)(VxDictionaryRef dict, VxDictKey key, int32_t value);
    VxErr(VXAPI *WriteReal)(VxDictionaryRef dict, VxDictKey key, float value);
    VxErr(VXAPI *WriteBoolean)(VxDictionaryRef dict, VxDictKey key, VxBool value);
    /* The host copies text. */
    VxErr(VXAPI *WriteString)(VxDictionaryRef dict, VxDictKey key, const char *text);
    VxErr(VXAPI *DeleteEntry)(VxDictionaryRef dict, VxDictKey key);
    /* 0 and *has set to whether key has an entry. */
    VxErr(VXAPI *HasEntry)(VxDictionaryRef dict, VxDictKey key, VxBool *has);
} VxDictionarySuite;

#endif
