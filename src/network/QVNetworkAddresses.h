// The machine's own network addresses, as the sharing server announces them and the preferences
// offer them.
#pragma once

#include <QStringList>

// The dotted IPv4 address texts of every network interface, in the order the system lists its
// interfaces and their addresses, loopback included; empty when the interfaces cannot be read.
QStringList localIPv4Addresses();
