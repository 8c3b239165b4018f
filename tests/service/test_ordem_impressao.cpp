// The print window's rules: the family by the settings and the choices by status, the text
// model kept, the instalment text (down payment, 13 instalments of which 12 kept), the external
// program's job per header, and the graphic item list; the customer products with their codes.
#include "OrdemFixture.h"

#include <service/rules/ImpressaoOrdem.h>
#include <service/rules/ProdutosCliente.h>

namespace {

using namespace vk::os;
using vk::Decimal;
using namespace vk::literals;

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need databases
// stand under this class and the pure rules under ImpressaoOrdemRegras.
class OrdemImpressao : public vk::test::OrdemFixture {};

TEST(ImpressaoOrdemRegras, FamiliesAndDefaultChoicesByStatus)
{
    // The layout flag is kept apart from the family because the two differ: "MODO GRAFICO" is
    // Familia::Grafico for both kinds of order, but has a layout only with ASSISTENCIA.
    struct Caso {
        const char* modelo;
        const char* os;
        Familia familia;
        bool layout;
    };
    // An empty model counts as text. "MODO FORM MOD 02" is the row where the second setting
    // changes the family itself: Nenhuma with ASSISTENCIA, Texto with MECANICA.
    const Caso casos[] = {
        {"MODO TEXTO", "MECANICA", Familia::Texto, false},
        {"MODO CUPOM", "MECANICA", Familia::Texto, false},
        {"", "ASSISTENCIA", Familia::Texto, false},
        {"MODO GRAFICO", "MECANICA", Familia::Grafico, false},
        {"MODO GRAFICO", "ASSISTENCIA", Familia::Grafico, true},
        {"MODO FORM MOD 03", "ASSISTENCIA", Familia::Grafico, true},
        {"MODO FORM MOD 04", "MECANICA", Familia::Grafico, false},
        {"MODO FORM MOD 01", "MECANICA", Familia::Form01, false},
        {"MODO FORM MOD 02", "ASSISTENCIA", Familia::Nenhuma, false},
        {"MODO FORM MOD 02", "MECANICA", Familia::Texto, false},
    };
    for (const Caso& c : casos) {
        // Every row runs through the same two checks, so the trace is what tells which pair of
        // settings failed.
        SCOPED_TRACE(std::string(c.modelo) + " " + c.os);
        EXPECT_EQ(familiaDoModelo(QLatin1String(c.modelo), QLatin1String(c.os)), c.familia);
        EXPECT_EQ(familiaComLayout(QLatin1String(c.modelo), QLatin1String(c.os)), c.layout);
    }
    // A quotation offers only the quotation choices; any other status only the order's.
    const EscolhasPainel orc = escolhasTexto(1, QStringLiteral("OS135"));
    // The stored model OS135 belongs to an order, yet status 1 wins and the quotation's button is
    // selected. The call with status 3 and ORC95 below tests the opposite clash.
    EXPECT_EQ(orc.selecionado, QStringLiteral("modeloOrcamento"));
    EXPECT_FALSE(orc.visiveis.contains(QStringLiteral("modeloOrdem")));
    EXPECT_FALSE(orc.visiveis.contains(QStringLiteral("ModeloOrdem95")));
    const EscolhasPainel os = escolhasTexto(3, QStringLiteral("ORC95"));
    EXPECT_EQ(os.selecionado, QStringLiteral("modeloOrdem"));
    EXPECT_FALSE(os.visiveis.contains(QStringLiteral("modeloOrcamento")));
    EXPECT_EQ(escolhasGrafico(1).selecionado, QStringLiteral("modWinOrc"));
    EXPECT_FALSE(escolhasGrafico(1).visiveis.contains(QStringLiteral("modWinOs")));
    EXPECT_EQ(escolhasGrafico(2).selecionado, QStringLiteral("modWinOs"));
    // ModeloPrintOS: only the five text models; a receipt or graphic choice keeps the old one.
    for (const auto& [b, m] : QList<QPair<QString, QString>>{{"modeloOrdem", "OS135"}, {"modeloOrcamento", "ORC135"}, {"ModeloOrdem95", "OSC95"},
                                                              {"modeloOrcamento95", "ORC95"}, {"modeloAutorizacao", "autmec"}, {"rdModoCupom3", ""},
                                                              {"modWinOs", ""}}) {
        // A button that is no text model gives an empty name, which is how the caller knows to
        // keep the old one.
        EXPECT_EQ(modeloPrintDoBotao(b), m) << b.toStdString();
        // The way back is tried only for real names: several buttons give the empty one, so it has
        // no single button to return to.
        if (!m.isEmpty()) EXPECT_EQ(botaoDoModeloPrint(m), b);
    }
}

TEST(ImpressaoOrdemRegras, InstalmentTextWithADownPaymentAndThirteenInstalments)
{
    QList<Parcela> p;
    // The month wraps for n = 13, which gets 10/01/2027 like the first instalment; its number and
    // its value, 1.013,00, are what set it apart.
    for (int n = 1; n <= 13; ++n) p << Parcela{n, QDate(2027, n <= 12 ? n : 1, 10), Decimal(1000) + Decimal(n)};
    const QString t = textoParcelas(p, Entrada{true, QDate(2026, 12, 1), 250});
    EXPECT_TRUE(t.startsWith(QStringLiteral("Entarda: 01/12/2026    R$ 250,00   ")));
    EXPECT_TRUE(t.contains(QStringLiteral("1    10/01/2027   R$ 1.001,00   ")));
    EXPECT_TRUE(t.contains(QStringLiteral("12   10/12/2027   R$ 1.012,00   ")));
    // Searching for two digits is enough here: the kept values end at 1.012,00 and the dates fall
    // on the 10th, so "13" could come only from the dropped instalment.
    EXPECT_FALSE(t.contains(QStringLiteral("13"))) << t.toStdString();
    // Twelve instalments in rows of four give two breaks, after the 4th and the 8th, and none
    // after the 12th.
    EXPECT_EQ(t.count(QStringLiteral("\n\r")), 2);
    // Rows of four: 1-4, 5-8 and 9-12.
    const QStringList linhas = t.split(QStringLiteral("\n\r"));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("5    ")));
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("9    ")));
    // No title: no text.
    EXPECT_TRUE(textoParcelas({}, Entrada{}).isEmpty());
    // The whole string is compared, so the blanks after the value and the closing break of an
    // unfilled row count too.
    EXPECT_EQ(textoParcelas({Parcela{1, QDate(2027, 1, 10), 5}}, Entrada{}), QStringLiteral("1    10/01/2027   R$ 5,00       \n\r"));
}

TEST(ImpressaoOrdemRegras, TheJobForEachHeader)
{
    // Fields are joined by ^ and written as name=value; the external program's job depends on this
    // exact form.
    EXPECT_EQ(instrucaoDoJob(42, QStringLiteral("MECANICA"), QStringLiteral("ORDEM_SERVICO")),
              QStringLiteral("OS=42^MODELO=MECANICA^CABECALHO=ORDEM_SERVICO"));
    struct Caso {
        const char* op;
        const char* botao;
        bool expedicao;
        QStringList cabecalhos;
    };
    // The dispatch flag adds a second header only when os_print meets the quotation or order
    // button. The authorization ignores it, PDF and e-mail keep one header, and a PDF of the
    // authorization gives an empty list.
    const Caso casos[] = {
        {"os_print", "modWinOrc", false, {"ORCAMENTO"}},
        {"os_print", "modWinOrc", true, {"ORCAMENTO", "ORCAMENTO_EXPEDICAO"}},
        {"os_print", "modWinOs", true, {"ORDEM_SERVICO", "ORDEM_SERVICO_EXPEDICAO"}},
        {"os_print", "modWinAut", true, {"AUTORICAO_MECANICO"}},
        {"os_pdf", "modWinOs", true, {"ORDEM_SERVICO"}},
        {"os_email", "modWinOrc", false, {"ORCAMENTO"}},
        {"os_pdf", "modWinAut", false, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cabecalhosDoJob(QLatin1String(c.op), QLatin1String(c.botao), c.expedicao), c.cabecalhos) << c.op << " " << c.botao;
}

TEST_F(OrdemImpressao, TheGraphicItemList)
{
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '789', COD_NCM = 84212300, UNI_MER = 'UN' WHERE COD_RED = 1"));
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (3, 'PEDRO')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Product 99 leaves no row and adds nothing to the total: 2 x 1234.50 = 2.469,00, without its
    // 5.00.
    Ordem o = novaOrdem(8, EmServico, {{1, "2", "1234.50"}, {99, "1", "5.00"}}); // 99: no such product
    // Each line of this text becomes a row of its own in the description column.
    o.cab.servicos = QStringLiteral("TROCAR OLEO\r\nREVISAR FREIO");
    // Only the code is stored in the order; the list must look up the name PEDRO in MECANICO.
    o.cab.quemFez = 3;
    o.servicos << LinhaServico{QStringLiteral("MAO DE OBRA"), 80, QDate(2026, 12, 1), 0, 0, 0};
    ASSERT_TRUE(grava(o));
    const QList<LinhaItem> l = itensDoLayout(*aplicativo, 8, AjustesImpressao{true, false});
    QStringList t;
    // The six columns are joined with bars, so an empty column still shows as two bars side by
    // side and a value in the wrong column fails the comparison.
    for (const LinhaItem& i : l) t << QStringList{i.coluna1, i.ncm, i.descricao, i.quantidade, i.unitario, i.subTotal}.join(u'|');
    // The underscore runs are the rules drawn in the list, one length per column; before a total
    // only the subtotal column is ruled.
    const QString r30(30, QLatin1Char('_')), r10(10, QLatin1Char('_')), r90(90, QLatin1Char('_')), r20(20, QLatin1Char('_'));
    const QStringList esperado{
        "Quem fez:||PEDRO|||",
        QString::fromUtf8("Serviços a efetuar|||||"),
        "||TROCAR OLEO|||",
        "||REVISAR FREIO|||",
        QStringList{r30, r10, r90, r20, r20, r20}.join(u'|'),
        QString::fromUtf8("Produtos|NCM|Descrição|Quantidade|Valor unitário|Subtotal"),
        "1 - 789|84212300|Produto 1 |2   UN|1.234,50|2.469,00",
        "|||||" + r20,
        "||||Total produtos|2.469,00",
        QStringList{r30, r10, r90, r20, r20, r20}.join(u'|'),
        QString::fromUtf8("Serviços||Descrição|||Subtotal"),
        "||MAO DE OBRA|||80,00",
        "|||||" + r20,
        QString::fromUtf8("||||Total serviços|80,00"),
    };
    EXPECT_EQ(t, esperado) << t.join(u'\n').toStdString();
}

TEST_F(OrdemImpressao, CustomerProductsGetTheirOwnCodes)
{
    sql(QStringLiteral("INSERT INTO PRODUTOS_CLI (COD_PRO, COD_CLI, NOM_PRO) VALUES (0, 7, 'ANTIGO')")); // stored without a code
    ASSERT_TRUE(aplicativo->dtmCommit());
    ProdutoCliente a{0, 7, QStringLiteral("LAVADORA"), QStringLiteral("BRASTEMP"), QStringLiteral("BWK11"), QStringLiteral("S123")};
    ProdutoCliente b{0, 8, QStringLiteral("GELADEIRA")};
    ASSERT_TRUE(gravaProdutoCliente(contexto(), a));
    ASSERT_TRUE(gravaProdutoCliente(contexto(), b));
    // The save writes the new code back into the struct passed to it, and the calls below rely on
    // that.
    EXPECT_GT(a.codPro, 0);
    EXPECT_NE(a.codPro, b.codPro);
    EXPECT_EQ(produtoCliente(*aplicativo, a.codPro).nome, QStringLiteral("LAVADORA"));
    a.modelo = QStringLiteral("BWK12");
    ASSERT_TRUE(gravaProdutoCliente(contexto(), a));
    // The second save finds a code already set and changes that row. Customer 7 therefore has two
    // products, ANTIGO and LAVADORA, while GELADEIRA belongs to customer 8.
    EXPECT_EQ(produtosDoCliente(*aplicativo, 7).size(), 2);
    EXPECT_EQ(produtoCliente(*aplicativo, a.codPro).modelo, QStringLiteral("BWK12"));
    ASSERT_TRUE(excluiProdutoCliente(contexto(), a.codPro));
    EXPECT_EQ(produtosDoCliente(*aplicativo, 7).size(), 1);
}

} // namespace
