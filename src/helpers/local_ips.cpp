/*
 * Collects every address of every interface and filters them down to usable IPv4 addresses as
 * text.
 */
#include "helpers/local_ips.h"

#include <QNetworkInterface>

QStringList usableIpv4Addresses(const QList<QHostAddress> &addresses) {
    QStringList out;
    for (const QHostAddress &address : addresses) {
        // Non-IPv4, loopback and link-local addresses are skipped; the rest keep their input
        // order.
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback() ||
            address.isLinkLocal())
            continue;
        const QString text = address.toString();
        // The written form is checked too, so any address starting "169.254" is dropped whatever
        // isLinkLocal said.
        if (text.startsWith(QLatin1String("169.254"))) continue;
        out.append(text);
    }
    return out;
}

QStringList localIpv4Addresses() {
    QList<QHostAddress> addresses;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : iface.addressEntries())
            addresses.append(entry.ip());
    return usableIpv4Addresses(addresses);
}
