#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

// This machine's IPv4 addresses as other terminals would type them: loopback, link-local and every
// "169.254" address left out, in the order the platform lists its interfaces. Empty on any failure.
QStringList localIpv4Addresses();

// The same rule over a given list of addresses.
QStringList usableIpv4Addresses(const QList<QHostAddress> &addresses);
