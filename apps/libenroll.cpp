// libenroll: counts one more user of a shared file; run by the installation. It shows nothing
// and its exit status tells nothing.
#include "libenroll/enroll.h"

int main(int argc, char **argv)
{
    // The whole command line: the arguments joined by spaces, kept as the bytes they are.
    QByteArray commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    ozn::enroll::runEnroll(commandLine, ozn::enroll::sharedFileTablePath());
    return 0;
}
