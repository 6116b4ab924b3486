// Must NOT compile with -Werror: proves that the stand-in's AppKit marks the
// "ignoring other apps" option deprecated, so that the syntax check of
// applications.mm shows that file silences that one warning.
#import <AppKit/AppKit.h>

NSApplicationActivationOptions ignoringOtherApps() { return NSApplicationActivateIgnoringOtherApps; }
