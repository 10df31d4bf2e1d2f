// The instance program.
#include "app/main/programrun.h"

int main(int argc, char *argv[])
{
    return tk::main::run(argc, argv);
}
