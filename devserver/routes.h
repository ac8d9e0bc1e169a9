#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class DevServer;
class DevStore;
class QDateTime;
struct DevRequest;

// Each area of the server keeps its routes in routes_<area>.cpp and is listed in routes.cpp.
void registerAllRoutes(DevServer &server);
// Derived data a seed needs after loading (hashed passwords and the like).
void prepareSeed(DevServer &server);

void registerCoreRoutes(DevServer &server);
void registerAuthRoutes(DevServer &server);
void registerConfigRoutes(DevServer &server);
// The whole store as a text dump (GET /backup/gerar) and back from such a dump (POST /backup/restaurar),
// for administrators only.
void registerBackupRoutes(DevServer &server);

// Users' passwords are kept only as a salted PBKDF2 hash ("senha_hash", "senha_salt", and its count of rounds
// "senha_iteracoes"): set one with setUserPassword (it also drops a plain "senha"), check one with
// userPasswordMatches, and strip them with withoutSecrets before a user record leaves the server.
// setPasswordIterations sets the rounds of the hashes made from then on in this process (10,000 unless set);
// each hash keeps its own, so those made before still match.
void setPasswordIterations(int rounds);
void setUserPassword(QJsonObject &user, const QString &password);
bool userPasswordMatches(const QJsonObject &user, const QString &password);
QJsonObject withoutSecrets(QJsonObject user);
// The user signed in with the request's bearer token, if any.
std::optional<QJsonObject> sessionUser(DevServer &server, const DevRequest &request);
// Hashes the seeded users' passwords; the first administrator without one gets the build's default.
void prepareUserPasswords(DevServer &server);

void registerCaixaRoutes(DevServer &server);
// Sales and quotes, the store-credit position of a customer and the cash drawer.
void registerVendaRoutes(DevServer &server);
// Adds the demo shop's finished sales of the 30 days up to `agora`, every day some and three of them today,
// paid in cash, PIX and cards, some by a seller with a commission and some to a customer: the dashboard's and
// the reports' charts hold data whatever the day the demo runs.
void seedVendasDemo(DevServer &server, const QDateTime &agora);
// The reports' figures computed from the stored sales: daily, per payment method and per category, and the
// sellers' commissions.
void registerRelatorioRoutes(DevServer &server);
void registerClienteRoutes(DevServer &server);
// Suppliers' writes and deletion, purchases with their stock movements, and the NF-e import.
void registerCompraRoutes(DevServer &server);
void registerServicoRoutes(DevServer &server);
void registerOrdemServicoRoutes(DevServer &server);

// Products, their combo components and pictures, and the categories.
void registerProdutoRoutes(DevServer &server);
// Adds `quantidade` generated products (valid EAN-13 barcodes, every category) after the seeded ones.
void seedProdutos(DevServer &server, int quantidade);

// Moves a register's cash: records the movement ("entrada" or "saida") and changes "saldo_atual".
// Routes of other areas that bring cash into a register (a sale's cash part, categoria "venda") call
// this, so that the register's summary and closing see it. Answers the movement, or {} for an
// unknown register.
QJsonObject registrarMovimentoCaixa(DevServer &server, qint64 caixaId, const QString &tipo, double valor,
                                    const QString &descricao, const QString &categoria);

// Stock views and movements.
void registerEstoqueRoutes(DevServer &server);
// Changes a product's stock ("entrada" adds, "saida" takes away) and records the movement in its history.
// Routes of other areas that move goods (sales, purchases, returns, imports) call this with their occurrence
// code ("venda", "compra", ...). Answers the movement, or {} for an unknown product.
QJsonObject registrarMovimentoEstoque(DevServer &server, qint64 produtoId, const QString &tipo,
                                      double quantidade, const QString &ocorrencia,
                                      const QString &observacoes = QString());

// The batch margin and minimum stock of every active product, and the product import.
void registerProdutoLoteRoutes(DevServer &server);

// Returns and exchanges of recorded sales: quantities returned per sale line, stock back, cash refunds.
void registerDevolucaoRoutes(DevServer &server);

// Consignments out to resellers and in from suppliers: creation, settlement, cancelling, the warranty
// look-up of their sales and the per-seller report.
void registerConsignacaoRoutes(DevServer &server);

// Payables, receivables and the store-credit instalments' list, totals and payment.
void registerFinanceiroRoutes(DevServer &server);
// Seeded accounts due a number of days from today get their dates.
void prepareFinanceiroSeed(DevServer &server);

// Takes a sold quantity (in the item's base unit: 0.25 for 250 g) out of a product's stock, in the
// product's own unit; a negative quantity puts it back. A combo moves its components.
void baixarEstoque(DevStore &store, const QJsonObject &produto, double quantidadeBase);
