// Stand-in for the system's Foundation, for builds without macOS: our own
// declarations, from Apple's public documentation, of only what the backend
// and the text module use. Only used to check their Objective-C++ here; the
// scalar types are also visible to plain C++.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <limits.h>

#ifdef __cplusplus
extern "C" {
#endif

// BOOL is a C++ bool on 64-bit ARM and a signed char elsewhere.
#if defined(__aarch64__)
typedef bool BOOL;
#else
typedef signed char BOOL;
#endif
// YES and NO are cast to BOOL, so they have the same type whichever definition of BOOL is in
// effect, for example in a conditional expression or when choosing an overload.
#define YES ((BOOL)1)
#define NO ((BOOL)0)

typedef long NSInteger;
typedef unsigned long NSUInteger;
// NSInteger is a long, so this is the largest NSInteger. Searches report it as a location when
// nothing is found.
static const NSInteger NSNotFound = LONG_MAX;

typedef struct _NSRange {
    NSUInteger location;
    NSUInteger length;
} NSRange;

// Being static inline, every unit that includes this header gets its own copy, with no duplicate
// symbol at link time.
static inline NSRange NSMakeRange(NSUInteger location, NSUInteger length) {
    NSRange range = {location, length};
    return range;
}

typedef double NSTimeInterval;
typedef unsigned short unichar;

#ifdef __cplusplus
}
#endif

#ifdef __OBJC__

#ifndef nil
#ifdef __cplusplus
// In C++, nil is nullptr, so it converts to any object or pointer type without a cast.
#define nil nullptr
#else
#define nil ((id)0)
#endif
#endif

// Marks NSObject as a class with no superclass, which the compiler otherwise expects every
// interface to name.
__attribute__((objc_root_class))
@interface NSObject
+ (instancetype)alloc;
+ (instancetype)new;
+ (Class)class;
- (instancetype)init;
- (BOOL)isKindOfClass:(Class)aClass;
@end

// What `for (x in collection)` asks of a collection.
typedef struct {
    // The enumeration protocol: the loop passes state as 0 on its first call. After each call it
    // reads the items through itemsPtr and watches *mutationsPtr for changes. extra is the
    // collection's own scratch space.
    unsigned long state;
    __unsafe_unretained id* itemsPtr;
    unsigned long* mutationsPtr;
    unsigned long extra[5];
} NSFastEnumerationState;

@protocol NSFastEnumeration
- (NSUInteger)countByEnumeratingWithState:(NSFastEnumerationState*)state
                                  objects:(__unsafe_unretained id[])buffer
                                    count:(NSUInteger)len;
@end

@interface NSArray<__covariant ObjectType> : NSObject <NSFastEnumeration>
@property(readonly) NSUInteger count;
- (ObjectType)objectAtIndex:(NSUInteger)index;
@end

@class NSLocale;

@interface NSString : NSObject
@property(readonly) NSUInteger length;
// The returned bytes belong to the string and stay valid only while the string lives; the
// attribute tells the compiler to keep the string alive while the pointer is in use.
@property(readonly) const char* UTF8String __attribute__((objc_returns_inner_pointer));
@property(readonly, copy) NSString* precomposedStringWithCanonicalMapping;
- (instancetype)initWithCharacters:(const unichar*)characters length:(NSUInteger)length;
- (void)getCharacters:(unichar*)buffer range:(NSRange)range;
- (NSString*)uppercaseStringWithLocale:(NSLocale*)locale;
- (BOOL)isEqualToString:(NSString*)aString;
@end

@interface NSError : NSObject
@end

@interface NSDictionary<KeyType, ObjectType> : NSObject
- (ObjectType)objectForKey:(KeyType)aKey;
@end

@interface NSURL : NSObject
@end

@interface NSBundle : NSObject
+ (instancetype)bundleWithURL:(NSURL*)url;
@property(readonly, copy) NSDictionary<NSString*, id>* infoDictionary;
@end

typedef struct {
    NSInteger majorVersion;
    NSInteger minorVersion;
    NSInteger patchVersion;
} NSOperatingSystemVersion;

@interface NSProcessInfo : NSObject
@property(class, readonly, strong) NSProcessInfo* processInfo;
@property(readonly) NSOperatingSystemVersion operatingSystemVersion;
@end

typedef NSUInteger NSRegularExpressionOptions;
// The enum's underlying type is fixed, so the constant has the same type as
// NSRegularExpressionOptions.
enum : NSUInteger { NSRegularExpressionCaseInsensitive = 1 << 0 };

typedef NSUInteger NSMatchingOptions;

@interface NSRegularExpression : NSObject
+ (instancetype)regularExpressionWithPattern:(NSString*)pattern
                                     options:(NSRegularExpressionOptions)options
                                       error:(NSError**)error;
- (NSRange)rangeOfFirstMatchInString:(NSString*)string
                             options:(NSMatchingOptions)options
                               range:(NSRange)range;
@end

@interface NSDate : NSObject
+ (instancetype)dateWithTimeIntervalSinceNow:(NSTimeInterval)secs;
@end

typedef NSString* NSRunLoopMode;
#ifdef __cplusplus
// C linkage, so the declaration names the unmangled symbol that the non-C++ branch declares.
extern "C" NSRunLoopMode const NSDefaultRunLoopMode;
#else
extern NSRunLoopMode const NSDefaultRunLoopMode;
#endif

@interface NSRunLoop : NSObject
@property(class, readonly, strong) NSRunLoop* currentRunLoop;
- (BOOL)runMode:(NSRunLoopMode)mode beforeDate:(NSDate*)limitDate;
- (void)runUntilDate:(NSDate*)limitDate;
@end

#endif  // __OBJC__
