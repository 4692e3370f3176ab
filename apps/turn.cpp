// turn: turns a BMP picture a quarter turn. It needs no display and shows no window.
#include "turn/turn.h"

#include <QStringList>

int main(int argc, char **argv)
{
    // The whole command line, as the callers compose it: the arguments joined by spaces.
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return ozn::turn::runTurn(args.join(u' ')) ? 0 : 1;
}
