// The counter's reads and its writes outside a sale, each with its values bound: a column or a
// document column that is not one of the program's own names reads nothing (no error, nothing
// spliced), a parked package is read back as written to the cent, and the instalment terms a
// workstation offers next are kept on its row.
#include "CaixaFixture.h"

#include <pos/counter/rules/ConsultasFrente.h>
#include <pos/sale/GravacoesFrente.h>

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

namespace {

using namespace vk::literals;
using vk::Decimal;

// The tests call the query and write functions directly on the fixture's databases, with no
// counter window open.
class ConsultasFrente : public vk::test::CaixaFixture {};

// What a query opened from its start answers: each row's fields joined by "|".
QStringList linhasDe(vk::db::Query& q)
{
    // The query is opened here, so callers pass it unopened. Trimming removes the padding of
    // fixed-width columns, which would otherwise break the comparisons.
    QStringList linhas;
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i) campos << q.Fields(i).AsString().trimmed();
        linhas << campos.join(QLatin1Char('|'));
    }
    return linhas;
}

// Valid names are read first, so that an empty answer later means the name was refused and not
// that the tables were empty.
TEST_F(ConsultasFrente, OnlyTheProgramsOwnColumnNamesAreRead)
{
    sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F) VALUES ('FRENTE2', 16)"));
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CPF, CNPJ) VALUES (5, 'JOSE', '123.456.789-09', '12.345.678/0001-95')"));
    // Shares its CPF with customer 5, so a search by CPF must answer both, 5 before 6, while the
    // CNPJ finds only 5.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CPF) VALUES (6, 'ANA', '123.456.789-09')"));
    EXPECT_EQ(linhasDe(*vk::frente::consultaColunaSegundoCaixa(aplicativo->mainDb, QStringLiteral("MOD_IMP_F"))), QStringList{QStringLiteral("16")});
    struct Caso {
        const char *coluna, *documento;
        QStringList esperado;
    };
    // The lower-case "cpf" is accepted like "CPF". Spliced into a condition, the last name would
    // read CPF = CPF OR CPF = 'x' and match both customers; it must match none.
    const Caso casos[] = {
        {"CPF", "123.456.789-09", {QStringLiteral("5"), QStringLiteral("6")}},
        {"CNPJ", "12.345.678/0001-95", {QStringLiteral("5")}},
        {"cpf", "123.456.789-09", {QStringLiteral("5"), QStringLiteral("6")}},
        {"CPF", "' OR 1 = 1 --", {}},           // a value is bound, never spliced
        {"NOME", "JOSE", {}},                    // not a document column
        {"CPF = CPF OR CPF", "x", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        // The returned query is a temporary that lasts until the end of this statement, which is
        // enough because the rows are copied out as text.
        EXPECT_EQ(linhasDe(*vk::frente::consultaClientesPorDocumento(receber->dtbReceber, QLatin1String(c.coluna), QLatin1String(c.documento))),
                  c.esperado);
    }
    // "1" is no column but is valid SQL: spliced into a SELECT it would answer a row, so an empty
    // result shows that the name itself is checked.
    for (const char* coluna : {"MOD_IMP_F FROM CONFIG UNION SELECT NRO_HD", "MOD_IMP_F;", "", "1"}) {
        SCOPED_TRACE(coluna);
        EXPECT_TRUE(linhasDe(*vk::frente::consultaColunaSegundoCaixa(aplicativo->mainDb, QLatin1String(coluna))).isEmpty());
    }
}

// Writes an item and its header through the program's functions, adds a tab and a payment by plain
// SQL, then reads each back through its own query. The apostrophes in the texts would break a
// statement built by joining strings.
TEST_F(ConsultasFrente, AParkedPackageIsReadBackToTheCent)
{
    vk::frente::ItemPacoteGravar i;
    i.pacote = 7;
    i.item = 1;
    i.produto = 10;
    i.apelido = QStringLiteral("ARROZ");
    i.cliente = 5;
    i.vendedor = 3;
    i.unitario = 10.50_dec;
    i.quantidade = 3_dec;
    // Given by the caller and consistent with the other fields: 3 × 10.50 = 31.50.
    i.subtotal = 31.50_dec;
    i.data = QDate(2026, 12, 14);
    i.complemento = QStringLiteral("O'Brien, 2");
    i.aliquota = QStringLiteral("FF");
    i.tabela = 2;
    vk::frente::GravaItemPacote(aplicativo->mainDb, i);
    vk::frente::PacoteGravar p;
    p.pacote = 7;
    p.data = i.data;
    p.empresa = 1;
    p.cliente = 5;
    p.vendedor = 3;
    p.total = 31.50_dec;
    p.nome = QStringLiteral("JOSE D'AVILA");
    p.cpf = QStringLiteral("123.456.789-09");
    p.operador = QStringLiteral("ANA");
    p.tabela = 2;
    vk::frente::GravaCabecalhoPacote(aplicativo->mainDb, p);
    // A second package, so the search by tab 44 has to answer 8 and not the package written above.
    sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, NRO_CX, NRO_COMANDA) VALUES (8, 0, 44)"));
    // The payment is tied to the package by its number together with the model 'pacote', not by
    // the number alone.
    sql(QStringLiteral("INSERT INTO FORMAPAGAMENTO_PDV (NRO_DOC, MODELO_DOC, FOR_COD, VLR_PAGO) VALUES (7, 'pacote', 1, 31.5)"));

    const QVariantMap cab = vk::frente::linhaPacote(*aplicativo, 7);
    EXPECT_EQ(cab.value(QStringLiteral("NOM_CLI")).toString(), QStringLiteral("JOSE D'AVILA"));
    // Nothing filled in above carries this text; it comes with the stored header.
    EXPECT_EQ(cab.value(QStringLiteral("FORMA_PAG")).toString().trimmed(), QStringLiteral("Pacote"));
    EXPECT_EQ(vk::decimalOf(cab.value(QStringLiteral("SUB_TOT"))), 31.50_dec);
    // The single total given to the header comes back in two columns, SUB_TOT and VLR_PRO.
    EXPECT_EQ(vk::decimalOf(cab.value(QStringLiteral("VLR_PRO"))), 31.50_dec);
    const vk::frente::Consulta itens = vk::frente::consultaItensPacote(aplicativo->mainDb, 7);
    itens->Open();
    // Stops the test on an empty result, before fields are read from a row that is not there.
    ASSERT_FALSE(itens->Eof());
    EXPECT_EQ(itens->FieldByName(QStringLiteral("VLR_UNI")).AsDecimal(), 10.50_dec);
    EXPECT_EQ(itens->FieldByName(QStringLiteral("SUB_TOT")).AsDecimal(), 31.50_dec);
    EXPECT_EQ(itens->FieldByName(QStringLiteral("COPLEMENTO")).AsString().trimmed(), QStringLiteral("O'Brien, 2"));
    const vk::frente::Consulta formas = vk::frente::consultaFormasPacote(aplicativo->mainDb, 7);
    formas->Open();
    ASSERT_FALSE(formas->Eof());
    EXPECT_EQ(formas->FieldByName(QStringLiteral("FOR_COD")).AsInteger(), 1);
    EXPECT_EQ(formas->FieldByName(QStringLiteral("VLR_PAGO")).AsDecimal(), 31.50_dec);
    EXPECT_EQ(linhasDe(*vk::frente::consultaPacoteDaComanda(aplicativo->mainDb, 44)), QStringList{QStringLiteral("8")});
    // A package that does not exist gives an empty map, not an error.
    EXPECT_TRUE(vk::frente::linhaPacote(*aplicativo, 9).isEmpty());
}

TEST_F(ConsultasFrente, TheInstalmentTermsStayOnTheWorkstationsRow)
{
    // Starts at 1 instalment, so the 4 read at the end can only come from the write.
    sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, NRO_PARCELAS) VALUES ('FRENTE2', 1)"));
    EXPECT_TRUE(vk::frente::GravaTermosParcelas(*aplicativo, QStringLiteral("FRENTE2"), 4, 15, 1.2345_dec));
    // True means the write did not fail, not that a row changed: an unknown workstation also
    // answers true.
    EXPECT_TRUE(vk::frente::GravaTermosParcelas(*aplicativo, QStringLiteral("OUTRA"), 9, 9, 9_dec)); // no such row: nothing written
    // Undoes whatever is still pending on the main database, so the terms survive only if they
    // were committed before the call returned.
    aplicativo->dtmRollback(); // the sale given up: the terms were kept already
    const QVariantMap c = vk::frente::linhaConfigEstacao(*aplicativo, QStringLiteral("FRENTE2"));
    EXPECT_EQ(c.value(QStringLiteral("NRO_PARCELAS")).toInt(), 4);
    EXPECT_EQ(c.value(QStringLiteral("PERIODO_MEDIO")).toInt(), 15);
    // The rate keeps its four decimals; rounding to cents would give 1.23.
    EXPECT_EQ(vk::decimalOf(c.value(QStringLiteral("TAXA_JD"))), 1.2345_dec);
    // The write for the unknown workstation must not have inserted a row for it either.
    EXPECT_TRUE(vk::frente::linhaConfigEstacao(*aplicativo, QStringLiteral("OUTRA")).isEmpty());
}

} // namespace
