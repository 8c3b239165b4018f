// The agrochemical book: the package conversion and codes, the opening balance against the
// test's own sums, the printed models on the page grid (column positions, heads, page rules),
// the temporary book file line by line, the critiques that keep it from being written, the
// window's typed boxes, "Mais 1 Semana" and the terms window.
#include "agro/ImpressaoLivro.h"
#include "agro/MrgInventarioAgrcotoxicos.h"
#include <reports/stock/TermoAbertura.h>
#include "agro/rules/ExportacaoSiga.h"
#include "agro/rules/LivroAgrotoxicos.h"

#include "tests/agro/AgroFixture.h"
#include "tests/support/ReportFiles.h"
#include "tests/support/ScriptedDialogs.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/SqlDireto.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vk::test;
using vk::Decimal;
using vk::agro::ModeloLivro;

namespace {

Decimal d(const char* t) { return Decimal::parse(QLatin1String(t)); }

TEST(LivroAgrotoxicosRegras, PackagesStreetTypesAndArtCodes)
{
    const struct {
        const char *qtd, *vol, *unidade;
        bool multi;
        const char* esperado;
    } casos[] = {{"100", "20", "l", true, "5"},      {"10", "500", "ml", true, "20"},   {"3", "1", "Kg", true, "3"},
                 {"250", "1000", "g", true, "250"},  {"10", "3", "l", true, "3.333"},  {"100", "20", "l", false, "100"},
                 {"100", "0", "l", true, "100"},     {"100", "20", "un", true, "100"}, {"100", "-5", "l", true, "100"}};
    for (const auto& c : casos)
        EXPECT_EQ(vk::agro::quantidadeInformada(d(c.qtd), d(c.vol), QLatin1String(c.unidade), c.multi), d(c.esperado))
            << c.qtd << " " << c.vol << c.unidade;

    const struct {
        const char *endereco, *codigo;
    } ruas[] = {{"Av. Brasil 10", "05"}, {"RUA DO COMERCIO", "34"}, {"Capela Sao Jose", "49"}, {"linha tres", "46"}, {"ESTRADA GERAL", "01"}, {"", "01"}};
    for (const auto& r : ruas) EXPECT_EQ(vk::agro::codigoLogradouro(QLatin1String(r.endereco)), QLatin1String(r.codigo)) << r.endereco;

    EXPECT_EQ(vk::agro::codigoArt(QDate(2024, 3, 15), 57), QStringLiteral("BR202403RA000057"));
    EXPECT_EQ(vk::agro::codigoArt(QDate(2024, 3, 15), 0), QStringLiteral("BR202403RA000000"));
    EXPECT_EQ(vk::agro::codigoArt(QDate(2024, 12, 1), -3), QStringLiteral("BR202412RA000000"));
}

TEST(LivroAgrotoxicosRegras, AFileIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("Livro_Agrotoxico_Tmp.txt"));
    QString erro;
    ASSERT_TRUE(vk::agro::gravaArquivoWindows1252(arquivo, {QString::fromUtf8("ação;1"), QString::fromUtf8("€ “x”")}, &erro));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a\xe7\xe3o;1\r\n\x80 \x93x\x94\r\n"));
    f.close();
    // A folder that cannot take the file: refused naming it, the older file intact, no stray file.
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool protegida = !QFile(pasta.filePath(QStringLiteral("teste"))).open(QIODevice::WriteOnly);
    if (protegida) {
        EXPECT_FALSE(vk::agro::gravaArquivoWindows1252(arquivo, {QStringLiteral("outro")}, &erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("Livro_Agrotoxico_Tmp.txt"))) << erro.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("a\xe7\xe3o;1"));
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
    }
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(vk::agro::gravaArquivoWindows1252(pasta.filePath(QStringLiteral("nao/existe/x.txt")), {QStringLiteral("a")}, &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("x.txt")));
}

class LivroAgrotoxicos : public AgroFixture {
protected:
    void SetUp() override
    {
        AgroFixture::SetUp();
        if (HasFatalFailure()) return;
        memo("memoUnidade", "195;ha\r\n101;kg\r\n199;l\r\n214;ml\r\n213;g");
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, ENDERECO, BAIRRO, CIDADE, UF, CEP) "
                           "VALUES (7, 'SITIO BOA VISTA', 'A', 'F', '123.456.789-09', 'LINHA TRES', 'INTERIOR', 'IJUI', 'RS', '98700-000')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, ENDERECO, BAIRRO, NOM_CIDADE, UF_CIDADE, CEP) VALUES "
                           "(1, 'AGRO DISTRIBUIDORA', '11.222.333/0001-81', 'AV BRASIL 100', 'CENTRO', 'IJUI', 'RS', '98700-000')"));
        sql(QStringLiteral("DELETE FROM CONFIGRECEITA"));
        sql(QStringLiteral("INSERT INTO CONFIGRECEITA (ART_INI, ART_FIN, ART_ATUAL, REG_SAA, MODELO_REC) VALUES (1, 100, 10, 'RS-00123/2020', '01')"));
        // 1: stocked in litres, 20-litre packages; 2: no stock, no movement; 3: stock, no movement;
        // 4: 500 ml packages.
        produtoLivro(1, "HERBICIDA A", "10", "20", 199, "08506");
        produtoLivro(2, "FUNGICIDA B", "0", "5", 199, "1234");
        produtoLivro(3, "INSETICIDA C", "8", "5", 199, "777");
        produtoLivro(4, "ADJUVANTE D", "0", "500", 214, "999");
        compra(10, "2024-02-20", "F", 1, "5");  // before: counts in the opening balance
        compra(11, "2024-02-21", "T", 1, "7");  // before, an order entry: does not
        compra(12, "2024-03-05", "T", 1, "100"); // in the period: counts
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, COD_CLI, INTEGRADOR, DATA_EMI, TIPO_NOTA, NOTA_IMP, SERIE_NFE) "
                           "VALUES (500, 77, 7, 1, '2024-03-10', 'E', 'T', '2')"));
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, CONTROL, COD_MER, QTD_TOTAL) VALUES (500, 1, 1, 1, 20)"));
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, COD_CLI, INTEGRADOR, DATA_EMI, TIPO_NOTA, SERIE_NFE) "
                           "VALUES (501, 881, 7, 1, '2024-03-15', 'S', '1')"));
        receita(30, "2024-02-25", 0, 5, 1, "2");
        receita(31, "2024-03-15", 881, 57, 1, "40");
        receita(32, "2024-03-20", 0, 0, 1, "20");
        receita(33, "2024-03-21", 0, 58, 4, "10");
        ASSERT_TRUE(aplicativo->dtmCommit());
        rdp.arquivoImpressao = QCoreApplication::applicationDirPath() + QStringLiteral("/livro_impresso.pdf");
    }
    void produtoLivro(int codigo, const char* nome, const char* estIni, const char* vol, int uniE, const char* mapa)
    {
        agrotoxico(codigo, QLatin1String(nome), 0);
        sql(QStringLiteral("UPDATE MERCADORIAS SET UNI_MER = 'LT' WHERE COD_RED = :c"), {{QStringLiteral("c"), codigo}});
        sql(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER, NOM_MER, IMPRIME, EST_INI, QTD_VOL_EMB, COD_UNI_E, MULTI_VOL, COD_PRO_MAPA, "
                           "PRINC_ATIVO, FORMULACAO, CONCENTRACAO, CLASSE) VALUES (:c, :n, 'T', :e, :v, :u, 'T', :m, 'GLIFOSATO', 'SL', "
                           "'480 g/l', 'III')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("e"), d(estIni)},
             {QStringLiteral("v"), d(vol)}, {QStringLiteral("u"), uniE}, {QStringLiteral("m"), QLatin1String(mapa)}});
    }
    void compra(int nro, const char* data, const char* pedido, int codMer, const char* qtd)
    {
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, DATA_EMI, SERIE, INTEGRADOR, ENTRADA_PEDIDO, NOTA_IMOBIL, TIPO_COMPRA) "
                           "VALUES (:n, 1, :d, '1', 1, :p, 'F', 'C')"),
            {{QStringLiteral("n"), nro}, {QStringLiteral("d"), QDate::fromString(QLatin1String(data), Qt::ISODate)},
             {QStringLiteral("p"), QLatin1String(pedido)}});
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_FOR, NRO_NOT, SERIE, INTEGRADOR, COD_MER, QTD_TOTAL) VALUES (1, :n, '1', 1, :c, :q)"),
            {{QStringLiteral("n"), nro}, {QStringLiteral("c"), codMer}, {QStringLiteral("q"), d(qtd)}});
    }
    void receita(int nro, const char* data, int nota, int art, int codMer, const char* qtd)
    {
        sql(QStringLiteral("INSERT INTO RECEITA (NRO_REC, DATA_OPE, COD_CLI, NRO_NOTA, NRO_ART, NOM_CLI, COD_LOGR) "
                           "VALUES (:r, :d, 7, :n, :a, 'SITIO BOA VISTA', 2)"),
            {{QStringLiteral("r"), nro}, {QStringLiteral("d"), QDate::fromString(QLatin1String(data), Qt::ISODate)},
             {QStringLiteral("n"), nota}, {QStringLiteral("a"), art}});
        sql(QStringLiteral("INSERT INTO ITENSRECEITA (NRO_REC, COD_MER, QTD_REC) VALUES (:r, :c, :q)"),
            {{QStringLiteral("r"), nro}, {QStringLiteral("c"), codMer}, {QStringLiteral("q"), d(qtd)}});
    }
    vk::agro::OpcoesLivro opcoes(ModeloLivro m, bool somenteMovimento = true, bool umPorPagina = true)
    {
        vk::agro::OpcoesLivro o;
        o.filtro.inicio = QDate(2024, 3, 1);
        o.filtro.fim = QDate(2024, 3, 31);
        o.hoje = QDate(2024, 4, 1);
        o.emissao = QDate(2024, 4, 1);
        o.modelo = m;
        o.somenteMovimento = somenteMovimento;
        o.umPorPagina = umPorPagina;
        o.preview = false;
        return o;
    }
    vk::agro::ResultadoLivro imprime(const vk::agro::OpcoesLivro& o)
    {
        const QMap<int, QString> unidades{{199, QStringLiteral("l")}, {214, QStringLiteral("ml")}, {213, QStringLiteral("g")}};
        return vk::agro::imprimeLivro(contexto(), rdp, o, QStringLiteral("12.345.678/0001-90"), unidades,
                                      [](const QString& c, const QString& uf, const QString&) {
                                          return c == QLatin1String("IJUI") && uf == QLatin1String("RS") ? QStringLiteral("4310207") : QStringLiteral("0");
                                      });
    }
    // The grid lines of each page by line number.
    QList<QMap<int, QString>> paginas() const
    {
        QList<QMap<int, QString>> r;
        for (const auto& p : rdp.documento().pages) {
            QMap<int, QString> linhas;
            for (const auto& item : p.items)
                if (const auto* t = std::get_if<vk::report::TextItem>(&item); t && t->line > 0) linhas[t->line] += t->text;
            r << linhas;
        }
        return r;
    }
    // The first line of the report holding the text.
    QString linhaCom(const QString& texto) const
    {
        for (const auto& p : paginas())
            for (const QString& l : p)
                if (l.contains(texto)) return l;
        return {};
    }
    // Where the text's last occurrence ends (1-based column of its last character).
    static int fim(const QString& linha, const QString& texto) { return int(linha.lastIndexOf(texto) + texto.size()); }
    // The first line holding the text on the page of a product.
    QString linhaDoProduto(const QString& produto, const QString& texto) const
    {
        for (const auto& p : paginas()) {
            bool doProduto = false;
            for (const QString& l : p) doProduto = doProduto || l.contains(produto);
            if (!doProduto) continue;
            for (const QString& l : p)
                if (l.contains(texto)) return l;
        }
        return {};
    }
    TfrmRdp rdp;
    ScriptedDialogs dialogs;
};

TEST_F(LivroAgrotoxicos, TheOpeningBalanceCountsOrdinaryPurchasesEntriesAndPrescriptionsBeforeThePeriod)
{
    // The test's own sums: initial stock − prescriptions before + ordinary purchases before + entries before.
    const Decimal estIni = d("10");
    const Decimal receitas = vk::decimalOf(valor(QStringLiteral("SELECT SUM(I.QTD_REC) FROM ITENSRECEITA I, RECEITA R WHERE R.NRO_REC = I.NRO_REC "
                                                                "AND I.COD_MER = 1 AND R.DATA_OPE < '2024-03-01'")))
                                 .value_or(Decimal());
    const Decimal compras = vk::decimalOf(valor(QStringLiteral("SELECT SUM(I.QTD_TOTAL) FROM ITENSCOMPRA I, COMPRAS C WHERE C.NRO_NOT = I.NRO_NOT "
                                                               "AND C.COD_FOR = I.COD_FOR AND I.COD_MER = 1 AND C.DATA_EMI < '2024-03-01' "
                                                               "AND C.ENTRADA_PEDIDO = 'F'")))
                                .value_or(Decimal());
    const Decimal esperado = estIni - receitas + compras;
    EXPECT_EQ(esperado, d("13"));
    vk::agro::ProdutoLivro p;
    p.codMer = 1;
    p.estIni = estIni;
    EXPECT_EQ(vk::agro::saldoAnterior(*aplicativo, p, QDate(2024, 3, 1)), esperado);
    // A later period counts the period's order entry (100) and entry invoice (20) as before: not the order entry.
    EXPECT_EQ(vk::agro::saldoAnterior(*aplicativo, p, QDate(2024, 4, 1)), d("13") + d("20") - d("40") - d("20"));
}

TEST_F(LivroAgrotoxicos, Model1PrintsOnlyProductsWithMovementOrStockInTheirColumns)
{
    imprime(opcoes(ModeloLivro::Modelo1, true, true));
    const auto pags = paginas();
    ASSERT_GE(pags.size(), 3);
    // Product 2 (no stock, no movement) is not printed; product 3 (stock only) prints its two balances.
    EXPECT_TRUE(linhaCom(QStringLiteral("FUNGICIDA B")).isEmpty());
    const QString cabecalho = linhaCom(QStringLiteral("Nota fiscal Fornecedor"));
    EXPECT_EQ(cabecalho.trimmed(), vk::agro::kCabecalhoA);
    const QString titulo = linhaCom(QStringLiteral("Registro da empresa na SAA: "));
    EXPECT_EQ(titulo.indexOf(QStringLiteral("Registro da empresa na SAA: RS-00123/2020")), 0);
    EXPECT_EQ(titulo.indexOf(QString::fromUtf8("Inventário entre as datas: 01/03/2024 a 31/03/2024")), 67);

    const QString produto = linhaCom(QStringLiteral("Produto: 1 - HERBICIDA A"));
    EXPECT_EQ(produto.indexOf(QStringLiteral(" Cod.MAPA: 08506")), 69);
    EXPECT_EQ(produto.indexOf(QStringLiteral("Principio ativo: GLIFOSATO")), 89);
    const QString formula = linhaCom(QString::fromUtf8("Formulação: SL"));
    EXPECT_EQ(formula.indexOf(QString::fromUtf8("Concentração: 480 g/l")), 44);
    EXPECT_EQ(formula.indexOf(QString::fromUtf8("Unidade de comercialização: LT")), 103);

    // Purchase: number right 10, name at 13, address at 48, city at 73, date at 98, quantity right 118, unit at 120, balance right 130.
    const QString compra = linhaCom(QStringLiteral("AGRO DISTRIBUIDORA"));
    EXPECT_EQ(fim(compra, QStringLiteral("12")), 10);
    EXPECT_EQ(compra.indexOf(QStringLiteral("AGRO DISTRIBUIDORA")), 12);
    EXPECT_EQ(compra.indexOf(QStringLiteral("AV BRASIL 100")), 47);
    EXPECT_EQ(compra.indexOf(QStringLiteral("IJUI")), 72);
    EXPECT_EQ(compra.indexOf(QStringLiteral("05/03/2024")), 97);
    EXPECT_EQ(fim(compra.left(118), QStringLiteral("100")), 118);
    EXPECT_EQ(compra.mid(119, 2), QStringLiteral("LT"));
    EXPECT_EQ(fim(compra.left(130), QStringLiteral("113")), 130);
    // Prescription line: the ART number right 95.
    const QString venda = linhaCom(QStringLiteral("15/03/2024"));
    EXPECT_EQ(fim(venda.left(95), QStringLiteral("57")), 95);
    EXPECT_EQ(fim(venda.left(10), QStringLiteral("881")), 10);
    EXPECT_EQ(fim(venda.left(130), QStringLiteral("93")), 130); // 13 + 100 + 20 − 40

    const QString anterior = linhaDoProduto(QStringLiteral("HERBICIDA A"), QStringLiteral("Saldo Anterior"));
    EXPECT_EQ(anterior.indexOf(QStringLiteral("Saldo Anterior")), 94);
    EXPECT_EQ(fim(anterior.left(130), QStringLiteral("13")), 130);
    const QString atual = linhaDoProduto(QStringLiteral("HERBICIDA A"), QStringLiteral("Saldo Atual"));
    EXPECT_EQ(atual.indexOf(QStringLiteral("Saldo Atual")), 94);
    EXPECT_EQ(fim(atual.left(130), QStringLiteral("73")), 130);
    EXPECT_EQ(atual.mid(131, 2), QStringLiteral("LT"));

    // The stock-only product: its block and its current balance, no movement line.
    int paginaC = -1;
    for (int i = 0; i < pags.size(); ++i)
        for (const QString& l : pags[i])
            if (l.contains(QStringLiteral("INSETICIDA C"))) paginaC = i;
    ASSERT_GE(paginaC, 0);
    QStringList saldos;
    for (const QString& l : pags[paginaC])
        if (l.contains(QStringLiteral("Saldo"))) saldos << l.simplified();
    EXPECT_EQ(saldos, (QStringList{QStringLiteral("Saldo Anterior 8 LT"), QStringLiteral("Saldo Atual 8 LT")}));
    // No body line passes line 63.
    for (const auto& p : pags)
        for (auto it = p.begin(); it != p.end(); ++it)
            if (!it.value().trimmed().isEmpty() && it.key() > 63) EXPECT_TRUE(it.value().trimmed().startsWith(QLatin1Char('-')) || it.key() >= 64);
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 0.8).save(QCoreApplication::applicationDirPath() + QStringLiteral("/livro_modelo1.png")));
}

TEST_F(LivroAgrotoxicos, Model2TotalsAndSigaModelsPlaceTheirColumns)
{
    imprime(opcoes(ModeloLivro::Modelo2));
    EXPECT_EQ(linhaCom(QStringLiteral(" Nota      ")).trimmed(), vk::agro::kCabecalhoB1.trimmed());
    EXPECT_EQ(linhaCom(QStringLiteral(" Fiscal  Nome")), vk::agro::kCabecalhoB2.leftJustified(160));
    EXPECT_FALSE(linhaCom(QStringLiteral("Registro da empresa na SEAPA: RS-00123/2020")).isEmpty());
    const QString venda = linhaCom(QStringLiteral("15/03/2024"));
    EXPECT_EQ(fim(venda.left(7), QStringLiteral("881")), 7);
    EXPECT_EQ(venda.indexOf(QStringLiteral("SITIO BOA VISTA")), 9);
    EXPECT_EQ(venda.indexOf(QStringLiteral("LINHA TRES / IJUI")), 54);
    EXPECT_EQ(fim(venda.left(117), QStringLiteral("57")), 117);
    EXPECT_EQ(venda.indexOf(QStringLiteral("15/03/2024")), 119);
    EXPECT_EQ(fim(venda.left(144), QStringLiteral("40")), 144);
    EXPECT_EQ(fim(venda.left(154), QStringLiteral("93")), 154);
    const QString atual = linhaDoProduto(QStringLiteral("HERBICIDA A"), QStringLiteral("Saldo Atual"));
    EXPECT_EQ(atual.indexOf(QStringLiteral("Saldo Atual")), 129);
    EXPECT_EQ(fim(atual.left(154), QStringLiteral("73")), 154);
    EXPECT_EQ(atual.mid(155, 2), QStringLiteral("LT"));
    const QString anterior = linhaCom(QStringLiteral("Saldo Anterior"));
    EXPECT_EQ(fim(anterior, QStringLiteral("Saldo Anterior")), 140);
    const QString ingrediente = linhaCom(QStringLiteral("Nome Ingrediente ativo:"));
    EXPECT_EQ(fim(ingrediente, QStringLiteral("Nome Ingrediente ativo:")), 120);
    EXPECT_EQ(ingrediente.indexOf(QStringLiteral("GLIFOSATO")), 121);

    imprime(opcoes(ModeloLivro::Totalizador));
    const QString total = linhaCom(QStringLiteral("Saldo Anterior = 13"));
    EXPECT_EQ(fim(total, QStringLiteral("Saldo Anterior = 13")), 35);
    EXPECT_EQ(fim(total, QStringLiteral("Compras ( + ) = 120")), 70);
    EXPECT_EQ(fim(total, QStringLiteral("Vendas ( - ) = 60")), 100);
    EXPECT_EQ(fim(total, QStringLiteral("Atual = 73")), 130);
    EXPECT_EQ(total.mid(131, 2), QStringLiteral("LT"));
    // The totals model lists every product, even without movement, with "-" separators.
    EXPECT_FALSE(linhaCom(QStringLiteral("FUNGICIDA B")).isEmpty());
    EXPECT_TRUE(linhaCom(QStringLiteral("15/03/2024")).isEmpty());

    const auto r = imprime(opcoes(ModeloLivro::Siga));
    EXPECT_EQ(linhaCom(QStringLiteral(" Fiscal  Nome")), vk::agro::kCabecalhoC2.leftJustified(160));
    const QString venda2 = linhaCom(QStringLiteral("15/03/2024"));
    EXPECT_EQ(fim(venda2.left(107), QStringLiteral("57")), 107);
    EXPECT_EQ(venda2.indexOf(QStringLiteral("15/03/2024")), 108);
    EXPECT_EQ(fim(venda2.left(132), QStringLiteral("40")), 132);
    EXPECT_EQ(venda2.indexOf(QStringLiteral("(2 x 20 l)")), 133);
    EXPECT_EQ(fim(venda2.left(159), QStringLiteral("93")), 159);
    EXPECT_FALSE(linhaCom(QStringLiteral("(20 x 500 ml)")).isEmpty());
    EXPECT_TRUE(r.criticas.isEmpty()) << r.criticas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 0.8).save(QCoreApplication::applicationDirPath() + QStringLiteral("/livro_siga.png")));
}

TEST_F(LivroAgrotoxicos, TheSigaModelGathersTheTemporaryFileLineByLine)
{
    const auto r = imprime(opcoes(ModeloLivro::Siga));
    const QStringList esperado = {
        QStringLiteral("01/04/2024;01/03/2024;31/03/2024"),
        QStringLiteral("12345678000190;RS-00123/2020;999;500;ml;214;01/03/2024;31/03/2024;1;ADJUVANTE D"),
        QStringLiteral("0;0;21/03/2024;PF;12345678909;SITIO BOA VISTA;2;LINHA TRES;0;;INTERIOR;98700000;4310207;43;S;BR202403RA000058;20"),
        QStringLiteral("12345678000190;RS-00123/2020;08506;20;l;199;01/03/2024;31/03/2024;4;HERBICIDA A"),
        QStringLiteral("12;1;05/03/2024;PJ;11222333000181;AGRO DISTRIBUIDORA;05;AV BRASIL 100;0;;CENTRO;98700000;4310207;43;E;;5"),
        QStringLiteral("77;2;10/03/2024;PF;12345678909;SITIO BOA VISTA;46;LINHA TRES;0;;INTERIOR;98700000;4310207;43;E;;1"),
        QStringLiteral("881;1;15/03/2024;PF;12345678909;SITIO BOA VISTA;2;LINHA TRES;0;;INTERIOR;98700000;4310207;43;S;BR202403RA000057;2"),
        QStringLiteral("0;0;20/03/2024;PF;12345678909;SITIO BOA VISTA;2;LINHA TRES;0;;INTERIOR;98700000;4310207;43;S;BR202403RA000000;1"),
    };
    EXPECT_EQ(r.linhasTemporario, esperado);
    for (const QString& l : r.linhasTemporario.mid(1))
        EXPECT_TRUE(l.count(QLatin1Char(';')) == 9 || l.count(QLatin1Char(';')) == 16) << l.toStdString();

    // A period without movement: the first line alone.
    auto o = opcoes(ModeloLivro::Siga);
    o.filtro.inicio = QDate(2025, 1, 1);
    o.filtro.fim = QDate(2025, 1, 31);
    EXPECT_EQ(imprime(o).linhasTemporario, QStringList{QStringLiteral("01/04/2024;01/01/2025;31/01/2025")});
}

// A ";" in a customer's or supplier's name, address or district becomes a blank in the SIG@
// lines: every movement line keeps its seventeen fields, in the temporary file and in the book file.
TEST_F(LivroAgrotoxicos, ASeparatorInAParticipantsTextsLeavesEachLineItsFields)
{
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = 'SITIO;BOA VISTA', ENDERECO = 'LINHA;TRES', BAIRRO = 'INTER;IOR' WHERE CODIGO = 7"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("UPDATE FORNECEDORES SET NOME = 'AGRO; DISTRIBUIDORA', ENDERECO = 'AV BRASIL; 100', BAIRRO = 'CEN;TRO' WHERE CODIGO = 1"));
    const auto r = imprime(opcoes(ModeloLivro::Siga));
    ASSERT_EQ(r.linhasTemporario.size(), 8);
    for (const QString& l : r.linhasTemporario.mid(1))
        EXPECT_TRUE(l.count(QLatin1Char(';')) == 9 || l.count(QLatin1Char(';')) == 16) << l.toStdString();
    EXPECT_TRUE(r.linhasTemporario.contains(
        QStringLiteral("12;1;05/03/2024;PJ;11222333000181;AGRO  DISTRIBUIDORA;05;AV BRASIL  100;0;;CEN TRO;98700000;4310207;43;E;;5")));
    for (const QString& l : vk::agro::linhasArquivoLivro(vk::agro::leLivroTemporario(r.linhasTemporario)))
        EXPECT_TRUE(l.count(QLatin1Char(';')) == 7 || l.count(QLatin1Char(';')) == 16) << l.toStdString();
}

TEST_F(LivroAgrotoxicos, EachCritiqueBlocksTheTemporaryFile)
{
    const struct {
        const char* sql;
        const char* critica;
    } casos[] = {
        {"UPDATE RECEITUARIO SET QTD_VOL_EMB = 0 WHERE COD_MER = 1", "Produto: 1 - HERBICIDA A Cod.MAPA: 08506 = sem quantidade de volume informado"},
        {"UPDATE RECEITUARIO SET COD_PRO_MAPA = NULL WHERE COD_MER = 1", "Produto: 1 - HERBICIDA A Cod.MAPA:  = sem codigo MAPA informado"},
        {"UPDATE RECEITUARIO SET COD_UNI_E = 0 WHERE COD_MER = 1", "Produto: 1 - HERBICIDA A Cod.MAPA: 08506 = sem unidade de embalagem informada."},
        {"UPDATE CONFIGRECEITA SET REG_SAA = NULL", "Número do registro do SEAPI não foi informado."},
    };
    const QString arquivo = TMrgInventarioAgrcotoxicos::arquivoTemporario();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        sql(QString::fromUtf8("UPDATE RECEITUARIO SET QTD_VOL_EMB = 20, COD_PRO_MAPA = '08506', COD_UNI_E = 199 WHERE COD_MER = 1"));
        sql(QStringLiteral("UPDATE CONFIGRECEITA SET REG_SAA = 'RS-00123/2020'"));
        sql(QLatin1String(c.sql));
        ASSERT_TRUE(aplicativo->dtmCommit());
        QFile::remove(arquivo);
        TMrgInventarioAgrcotoxicos f(contexto(), rdp);
        f.show();
        f.dtInicio->setDate(QDate(2024, 3, 1));
        f.dtFim->setDate(QDate(2024, 3, 31));
        f.cmbModelo->setCurrentIndex(3);
        // The book's preview, then the critique report's.
        rdp.arquivoImpressao.clear();
        dialogs.reject();
        dialogs.inspect([&](QDialog&) { EXPECT_FALSE(linhaCom(QString::fromUtf8(c.critica)).isEmpty()); }).reject();
        f.btnImprimirClick();
        EXPECT_EQ(linhaCom(QString::fromUtf8(c.critica)).indexOf(QString::fromUtf8(c.critica)), 9);
        EXPECT_FALSE(QFile::exists(arquivo));
        EXPECT_TRUE(dialogs.pending() == 0);
    }
}

TEST_F(LivroAgrotoxicos, TheWindowWritesTheTemporaryFileWholeAndMovesAWeekOn)
{
    const QString arquivo = TMrgInventarioAgrcotoxicos::arquivoTemporario();
    QFile::remove(arquivo);
    rdp.arquivoImpressao.clear();
    TMrgInventarioAgrcotoxicos f(contexto(), rdp);
    f.resize(1366, 768);
    f.show();
    // A new installation: the last week up to today, emission today, page 2, model 1.
    EXPECT_EQ(f.dtInicio->date(), QDate::currentDate().addDays(-7));
    EXPECT_EQ(f.dtFim->date(), QDate::currentDate());
    EXPECT_EQ(f.edtPaginaInicial->text(), QStringLiteral("2"));
    EXPECT_EQ(f.cmbModelo->currentIndex(), 0);
    EXPECT_TRUE(f.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/livro_janela.png")));

    // Typed boxes: bad input is refused before anything prints.
    const struct {
        const char *ini, *fin, *pagina;
        bool porCodigo;
        const char* mensagem;
    } ruins[] = {{"", "", "0", false, "Página inicial inválida."},
                 {"", "", "", false, "Página inicial inválida."},
                 {"99999999999", "1", "2", true, "Código reduzido inválido."}};
    for (const auto& c : ruins) {
        f.chkCodigo->setChecked(c.porCodigo);
        f.edtCodIni->setText(QLatin1String(c.ini));
        f.edtCodFin->setText(QLatin1String(c.fin));
        f.edtPaginaInicial->setText(QLatin1String(c.pagina));
        dialogs.expect(QString::fromUtf8(c.mensagem)).accept();
        f.btnImprimirClick();
        EXPECT_TRUE(dialogs.pending() == 0) << c.mensagem;
    }
    // Letters and signs never reach the boxes.
    f.edtCodIni->setText(QString());
    QTest::keyClicks(f.edtCodIni, QStringLiteral("-1a;'"));
    EXPECT_EQ(f.edtCodIni->text(), QStringLiteral("1"));
    f.dtInicio->setDate(QDate(2024, 3, 31));
    f.dtFim->setDate(QDate(2024, 3, 1));
    dialogs.expect(QString::fromUtf8("A data final do período é anterior à inicial.")).accept();
    f.btnImprimirClick();
    EXPECT_TRUE(dialogs.pending() == 0);

    // A name prefix with a quote is a value, never SQL: no product, an empty book.
    f.edtPaginaInicial->setText(QStringLiteral("2"));
    f.chkCodigo->setChecked(false);
    f.chkNome->setChecked(true);
    f.edtNome->setText(QStringLiteral("HERB' OR 1=1 --"));
    f.dtInicio->setDate(QDate(2024, 3, 1));
    f.dtFim->setDate(QDate(2024, 3, 31));
    dialogs.reject();
    f.btnImprimirClick();
    EXPECT_TRUE(linhaCom(QStringLiteral("HERBICIDA")).isEmpty());
    f.edtNome->setText(QStringLiteral("HERB"));
    dialogs.reject();
    f.btnImprimirClick();
    EXPECT_FALSE(linhaCom(QStringLiteral("HERBICIDA A")).isEmpty());
    EXPECT_TRUE(linhaCom(QStringLiteral("FUNGICIDA")).isEmpty());
    f.chkNome->setChecked(false);

    // "Mais 1 Semana": the SIG@ model saved without asking, then the period a week on.
    int exportacoes = 0;
    TMrgInventarioAgrcotoxicos::exportaLivroSiga = [&](const Contexto&, QWidget*) { ++exportacoes; };
    dialogs.reject();
    dialogs.expect(QStringLiteral("Arquivo gravado com sucesso")).accept();
    f.btnMaisSemanaClick();
    TMrgInventarioAgrcotoxicos::exportaLivroSiga = {};
    EXPECT_TRUE(dialogs.pending() == 0);
    EXPECT_EQ(exportacoes, 1);
    EXPECT_EQ(f.dtInicio->date(), QDate(2024, 3, 8));
    EXPECT_EQ(f.dtFim->date(), QDate(2024, 4, 7));
    QFile file(arquivo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + ";01/03/2024;31/03/2024\r\n"));
    EXPECT_TRUE(bytes.contains("HERBICIDA A\r\n12;1;05/03/2024;PJ;"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    file.close();

    // Declining the question leaves the older file as it was.
    f.dtInicio->setDate(QDate(2025, 1, 1));
    f.dtFim->setDate(QDate(2025, 1, 31));
    f.cmbModelo->setCurrentIndex(3);
    TMrgInventarioAgrcotoxicos g(contexto(), rdp);
    g.show();
    g.dtInicio->setDate(QDate(2025, 1, 1));
    g.dtFim->setDate(QDate(2025, 1, 31));
    g.cmbModelo->setCurrentIndex(3);
    dialogs.reject();
    dialogs.expect(QString::fromUtf8("Deseja gravar arquivo temporário do Livro para upload do SIG@ ?")).reject();
    g.btnImprimirClick();
    EXPECT_TRUE(dialogs.pending() == 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(LivroAgrotoxicos, TheTermsWindowPrintsBothTermsWithTheAgrochemicalTitle)
{
    rdp.arquivoImpressao.clear();
    TMrgInventarioAgrcotoxicos f(contexto(), rdp);
    f.show();
    bool aberta = false;
    f.rodaTermo = [&](QDialog& d) {
        auto& t = static_cast<TfrmTermoAbe&>(d);
        t.resize(1366, 768);
        t.show();
        aberta = true;
        EXPECT_EQ(t.lblNome->text(), QString::fromUtf8("LIVRO REGISTRO DE INVENTÁRIO DE AGROTÓXICOS"));
        EXPECT_EQ(t.Razao->text(), QStringLiteral("Loja Teste"));
        EXPECT_EQ(t.DataEnc->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        t.Livro->setText(QStringLiteral("3"));
        EXPECT_TRUE(t.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/termo_abertura.png")));
        dialogs.reject();
        t.btnImprimirClick();
    };
    f.btnTermoClick();
    ASSERT_TRUE(aberta);
    EXPECT_TRUE(dialogs.pending() == 0);
    const auto pags = paginas();
    ASSERT_EQ(pags.size(), 2);
    const QString data = QString::fromUtf8(" %1 de %2 de %3.").arg(QDate::currentDate().day()).arg(NomeDoMes(QDate::currentDate().month())).arg(QDate::currentDate().year());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pags[i].value(4), QString::fromUtf8("LIVRO REGISTRO DE INVENTÁRIO DE AGROTÓXICOS"));
        for (const auto& item : rdp.documento().pages[size_t(i)].items)
            if (const auto* t = std::get_if<vk::report::TextItem>(&item); t && t->line == 4)
                EXPECT_NEAR(vk::report::Document::gridLeftInch(*t), 24 * t->font.charWidthInch(), 1e-6); // column 25
        EXPECT_EQ(pags[i].value(10).trimmed(), i == 0 ? QStringLiteral("TERMO DE ABERTURA") : QStringLiteral("TERMO DE ENCERRAMENTO"));
        EXPECT_EQ(pags[i].value(16), QString::fromUtf8("Razão social:").rightJustified(36) + QStringLiteral("  Loja Teste"));
        EXPECT_EQ(pags[i].value(30).trimmed(), QString::fromUtf8("Número do livro:  3"));
        EXPECT_TRUE(pags[i].value(38).endsWith(data)) << pags[i].value(38).toStdString();
        EXPECT_TRUE(pags[i].value(47).contains(QString::fromUtf8("Assinatura do contabilista responsável")));
    }
}

} // namespace
