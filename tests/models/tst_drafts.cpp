/*
 * Checks the JSON bodies that the customer, supplier, product, service, category and user drafts
 * build with toJson. Each data row builds a draft from designated or positional initializers and
 * pairs its object with the expected text. bodies parses that text, then compares the compact
 * serialization of both sides. The user rows get their permission part from two helpers over
 * Usuario::permissoes(). One collects each entry's new-user default. The other renders a list of
 * flags as key-value pairs to splice into the expected text at %1.
 */
#include <QJsonDocument>
#include <QTest>

#include "models/categoria_draft.h"
#include "models/cliente_draft.h"
#include "models/fornecedor_draft.h"
#include "models/produto_draft.h"
#include "models/servico_draft.h"
#include "models/usuario.h"
#include "models/usuario_draft.h"
#include "test_main.h"

namespace tst_drafts {

// The seventeen rights of a new user: the checkout and the customers.
QList<bool> direitosDeNovo() {
    // Walks the permission table in its own order, so index i of the result matches entry i of
    // Usuario::permissoes().
    QList<bool> direitos;
    for (const Usuario::Permissao &p : Usuario::permissoes())
        direitos.append(p.novoUsuario);
    return direitos;
}

// Renders one "key":bool pair per permission-table entry, in the table's order, and joins them
// with commas so the result drops into the middle of an object literal. value(i) yields false past
// the end of the list, so a shorter or empty list still produces every key. With {} every key
// reads false.
QString direitosJson(const QList<bool> &direitos) {
    QStringList pares;
    for (qsizetype i = 0; i < Usuario::permissoes().size(); ++i)
        pares.append(QStringLiteral("\"%1\":%2")
                         .arg(Usuario::permissoes().at(i).chave,
                              direitos.value(i) ? QStringLiteral("true") : QStringLiteral("false")));
    return pares.join(u',');
}

// The body each form's draft makes, byte for byte as it goes to the server: trimmed texts, blanks as null
// (or, for a service's notes, as the empty text), the reseller flag as a number, a combo's stock as 0, a
// password only when one was typed.
class TestDrafts : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs the object a draft produced with the text it must equal once both are
    // normalized.
    void bodies_data() {
        QTest::addColumn<QJsonObject>("corpo");
        QTest::addColumn<QByteArray>("esperado");

        // Only a name and a blank phone are set. The name loses its outer spaces and the all-space
        // phone becomes null, as does every unset text. tipo_pessoa falls to "F", the credit limit
        // to 0, and the reseller flag goes as the number 0.
        QTest::newRow("customer with a name only")
            << ClienteDraft{.nome = QStringLiteral("  Ana Souza  "), .telefone = QStringLiteral("   ")}
                   .toJson()
            << QByteArray(R"({"nome":"Ana Souza","tipo_pessoa":"F","cpf_cnpj":null,"inscricao_estadual":null,
                "telefone":null,"email":null,"cep":null,"endereco":null,"numero":null,"bairro":null,
                "cidade":null,"estado":null,"limite_credito":0,"outros_dados":null,"is_vendedora":0})");
        // Every field is set. The document number loses its padding and the notes lose their
        // trailing line break. A true reseller flag goes as 1, not true; a boolean would serialize
        // differently and fail the comparison.
        QTest::newRow("company, a reseller")
            << ClienteDraft{.nome = QStringLiteral("Mercado Dois Irmaos"),
                            .tipoPessoa = QStringLiteral("J"),
                            .cpfCnpj = QStringLiteral(" 12.345.678/0001-99 "),
                            .inscricaoEstadual = QStringLiteral("110.042"),
                            .telefone = QStringLiteral("(31) 3222-1000"),
                            .email = QStringLiteral("compras@doisirmaos.com.br"),
                            .cep = QStringLiteral("30110-000"),
                            .endereco = QStringLiteral("Av. Afonso Pena"),
                            .numero = QStringLiteral("1500"),
                            .bairro = QStringLiteral("Centro"),
                            .cidade = QStringLiteral("Belo Horizonte"),
                            .estado = QStringLiteral("MG"),
                            .limiteCredito = 12.5,
                            .outrosDados = QStringLiteral("Entrega as tercas\n"),
                            .isVendedora = true}
                   .toJson()
            << QByteArray(R"({"nome":"Mercado Dois Irmaos","tipo_pessoa":"J","cpf_cnpj":"12.345.678/0001-99",
                "inscricao_estadual":"110.042","telefone":"(31) 3222-1000",
                "email":"compras@doisirmaos.com.br","cep":"30110-000","endereco":"Av. Afonso Pena",
                "numero":"1500","bairro":"Centro","cidade":"Belo Horizonte","estado":"MG",
                "limite_credito":12.5,"outros_dados":"Entrega as tercas","is_vendedora":1})");

        // The padded name is trimmed and the all-space tax number becomes null, like every field
        // left unset.
        QTest::newRow("supplier with a name only")
            << FornecedorDraft{.razaoSocial = QStringLiteral("  Acme Ltda  "), .cnpj = QStringLiteral("  ")}
                   .toJson()
            << QByteArray(R"({"razao_social":"Acme Ltda","nome_fantasia":null,"cnpj":null,
                "inscricao_estadual":null,"inscricao_municipal":null,"telefone":null,"email":null,
                "contato":null,"cep":null,"endereco":null,"numero":null,"bairro":null,"cidade":null,
                "estado":null,"observacoes":null})");
        // All fifteen keys carry text; the padded contact is the one value here that gets trimmed.
        QTest::newRow("supplier with every field")
            << FornecedorDraft{.razaoSocial = QStringLiteral("Acme Embalagens Ltda"),
                               .nomeFantasia = QStringLiteral("Acme"),
                               .cnpj = QStringLiteral("11.222.333/0001-81"),
                               .inscricaoEstadual = QStringLiteral("0321"),
                               .inscricaoMunicipal = QStringLiteral("77"),
                               .telefone = QStringLiteral("81 3333-0000"),
                               .email = QStringLiteral("vendas@acme.com"),
                               .contato = QStringLiteral(" Rui "),
                               .cep = QStringLiteral("50000-000"),
                               .endereco = QStringLiteral("Rua do Sol"),
                               .numero = QStringLiteral("10"),
                               .bairro = QStringLiteral("Boa Vista"),
                               .cidade = QStringLiteral("Recife"),
                               .estado = QStringLiteral("PE"),
                               .observacoes = QStringLiteral("Entrega em 5 dias")}
                   .toJson()
            << QByteArray(R"({"razao_social":"Acme Embalagens Ltda","nome_fantasia":"Acme",
                "cnpj":"11.222.333/0001-81","inscricao_estadual":"0321","inscricao_municipal":"77",
                "telefone":"81 3333-0000","email":"vendas@acme.com","contato":"Rui","cep":"50000-000",
                "endereco":"Rua do Sol","numero":"10","bairro":"Boa Vista","cidade":"Recife","estado":"PE",
                "observacoes":"Entrega em 5 dias"})");

        // The all-space internal code goes as null, and so do unset details, tax codes and
        // supplier, while set ids and numbers pass through. A non-combo body has is_combo false
        // and no combo_itens key at all.
        QTest::newRow("product")
            << ProdutoDraft{.descricao = QStringLiteral("  Pipoca Doce "),
                            .codigoBarras = QStringLiteral("7890000001234"),
                            .codigoInterno = QStringLiteral(" "),
                            .categoriaId = 2,
                            .unidade = QStringLiteral("pct"),
                            .tamanho = QStringLiteral("G"),
                            .precoCusto = 2,
                            .precoVenda = 4.5,
                            .precoAtacado = 4,
                            .qtdMinimaAtacado = 12,
                            .estoqueAtual = 1.5,
                            .estoqueMinimo = 3}
                   .toJson()
            << QByteArray(R"({"descricao":"Pipoca Doce","codigo_barras":"7890000001234","codigo_interno":null,
                "detalhes":null,"categoria_id":2,"ncm_code":null,"tributacao":null,"fornecedor_id":null,
                "unidade":"pct","tamanho":"G","preco_custo":2,"preco_venda":4.5,"preco_atacado":4,
                "qtd_minima_atacado":12,"estoque_atual":1.5,"estoque_minimo":3,"is_combo":false})");
        // A combo sends 0 for both stock fields even though 7 and 2 were set, and the unset unit
        // goes as "un". Its components carry only product id and quantity, so names and prices are
        // dropped. The fractional quantity 0.5 passes unchanged.
        QTest::newRow("combo: no stock of its own, its components")
            << ProdutoDraft{.descricao = QStringLiteral("Kit Cafe"),
                            .fornecedorId = 3,
                            .precoVenda = 30,
                            .estoqueAtual = 7,
                            .estoqueMinimo = 2,
                            .isCombo = true,
                            .comboItens = {{1, QStringLiteral("Cafe"), 2, 18.9}, {4, QString(), 0.5, 0}}}
                   .toJson()
            << QByteArray(
                   R"({"descricao":"Kit Cafe","codigo_barras":null,"codigo_interno":null,"detalhes":null,
                "categoria_id":null,"ncm_code":null,"tributacao":null,"fornecedor_id":3,"unidade":"un",
                "tamanho":null,"preco_custo":0,"preco_venda":30,"preco_atacado":0,"qtd_minima_atacado":0,
                "estoque_atual":0,"estoque_minimo":0,"is_combo":true,
                "combo_itens":[{"produto_id":1,"quantidade":2},{"produto_id":4,"quantidade":0.5}]})");

        // The fields are positional: description, price, fixed commission, notes and active.
        // All-space notes go as "" rather than null, and 120.0 serializes as 120.
        QTest::newRow("new service: blank notes as the empty text")
            << ServicoDraft{QStringLiteral("  Instalacao  "), 120.0, 12.5, QStringLiteral("  "), true}
                   .toJson()
            << QByteArray(
                   R"({"descricao":"Instalacao","preco":120,"comissao_fixa":12.5,"outros_dados":"","ativo":true})");
        // An inactive service keeps ativo false and zero amounts, and its padded notes are
        // trimmed.
        QTest::newRow("inactive service with notes")
            << ServicoDraft{QStringLiteral("Vistoria"), 0, 0, QStringLiteral(" Fora de linha "), false}
                   .toJson()
            << QByteArray(
                   R"({"descricao":"Vistoria","preco":0,"comissao_fixa":0,"outros_dados":"Fora de linha","ativo":false})");

        // A category's body holds its trimmed name and nothing else.
        QTest::newRow("category") << CategoriaDraft{QStringLiteral("  Congelados ")}.toJson()
                                  << QByteArray(R"({"nome":"Congelados"})");

        // The same list feeds both the draft and the expected text, so the row checks the body's
        // layout, not the defaults themselves.
        QList<bool> direitos = direitosDeNovo();
        // Name, login and password are all trimmed. The permissions come out as flat keys of the
        // top-level object, and a set commission goes as 2.5.
        QTest::newRow("new user")
            << UsuarioDraft{.nome = QStringLiteral(" Carla "),
                            .login = QStringLiteral(" carla "),
                            .papel = QStringLiteral("operador"),
                            .permissoes = direitos,
                            .maxDesconto = 10,
                            .comissaoPercentual = 2.5,
                            .senha = QStringLiteral("  abc  ")}
                   .toJson()
            << QStringLiteral(R"({"nome":"Carla","login":"carla","papel":"operador",%1,"max_desconto":10,
                "ativo":true,"comissao_percentual":2.5,"senha":"abc"})")
                   .arg(direitosJson(direitos))
                   .toUtf8();
        // Clears every flag and raises only index 16, so the permission table must hold at least
        // seventeen entries. The expected text below is rebuilt from this changed list.
        direitos.fill(false);
        direitos[16] = true;
        // With no password the body has no senha key. An unset discount goes as 0 and an unset
        // commission as null, and ativo false and the role text pass as given.
        QTest::newRow("an edit without a password, no commission, a role of its own")
            << UsuarioDraft{.nome = QStringLiteral("Rui"),
                            .login = QStringLiteral("rui"),
                            .papel = QStringLiteral("Caixa"),
                            .permissoes = direitos,
                            .ativo = false}
                   .toJson()
            << QStringLiteral(
                   R"({"nome":"Rui","login":"rui","papel":"Caixa",%1,"max_desconto":0,"ativo":false,
                "comissao_percentual":null})")
                   .arg(direitosJson(direitos))
                   .toUtf8();
        // An all-space password counts as none, so no senha key appears. An empty permissions list
        // still yields every permission key, each false, as direitosJson({}) renders them.
        QTest::newRow("a blank password is none")
            << UsuarioDraft{.nome = QStringLiteral("Rui"),
                            .login = QStringLiteral("rui"),
                            .papel = QStringLiteral("vendedor"),
                            .permissoes = {},
                            .senha = QStringLiteral("   ")}
                   .toJson()
            << QStringLiteral(
                   R"({"nome":"Rui","login":"rui","papel":"vendedor",%1,"max_desconto":0,"ativo":true,
                "comissao_percentual":null})")
                   .arg(direitosJson({}))
                   .toUtf8();
    }
    // Parses the expected text first, so a malformed literal is reported with the parser's message
    // rather than as a mismatch. Both sides are then serialized compactly by QJsonDocument, which
    // drops the literals' line breaks and indentation before the byte comparison.
    void bodies() {
        QFETCH(QJsonObject, corpo);
        QFETCH(QByteArray, esperado);
        QJsonParseError erro;
        const QJsonDocument lido = QJsonDocument::fromJson(esperado, &erro);
        QVERIFY2(erro.error == QJsonParseError::NoError, qPrintable(erro.errorString()));
        QCOMPARE(QJsonDocument(corpo).toJson(QJsonDocument::Compact), lido.toJson(QJsonDocument::Compact));
    }
};

TAREVO_TEST_GUILESS_MAIN(TestDrafts)

} // namespace tst_drafts

#include "tst_drafts.moc"
