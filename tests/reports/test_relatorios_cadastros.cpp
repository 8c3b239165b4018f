// The customer and supplier reports on a small shop: the filters compared with queries the test
// writes with literal values from each filter's rule; the list, summary, card, birthday, letter,
// last-movement and configured pages against lines written by hand; the sheets read cell by
// cell; the labels in the queue and on the sheet; bad input refused naming its filter; the
// PDFs read back and the windows drawn at 1366x768.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/ReceberFixture.h"
#include "tests/support/ReportFiles.h"

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>
#include <registers/labels/rules/FilaEtiquetas.h>
#include <reports/common/MoldeRelatorio.h>
#include <reports/people/FolhaCliFor.h>
#include <reports/people/JanelaClientes.h>
#include <reports/people/JanelaFornecedores.h>
#include <reports/people/RelatoriosClientes.h>
#include <reports/people/rules/LayoutsCadastro.h>

#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/SqlDireto.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::cadastros;

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// A text as the page reader gives it: accents dropped.
QString asc(const QString& t)
{
    QString r;
    for (QChar c : t.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.unicode() < 0x80 ? c : QLatin1Char('?');
    return r;
}

// A customer of the fixture: code, name, and the columns that differ.
struct Cli {
    int codigo;
    const char* nome;
    QVariantMap extra;
};

class CadastrosTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        if (HasFatalFailure())
            return;
        rec(u("DELETE FROM CATCLIENTES"));
        rec(u("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (1, 'VAREJO')"));
        rec(u("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (2, 'ATACADO')"));
    }
    // The shop's customers: every filter keeps some and leaves others.
    void loja()
    {
        const Cli clientes[] = {
            {1, "MARIA SILVA",
             {{"CATEGORIA", 1}, {"FANTASIA", "LOJA MARIA"}, {"CIDADE", "IJUI"}, {"UF", "RS"}, {"DATA_CAD", QDate(2026, 1, 10)},
              {"COD_VEN", 3}, {"LIMITE", "500"}, {"DATA_NASC", QDate(1980, 3, 7)}, {"DATA_SPC", QDate(2026, 3, 20)}, {"CREDITO", "1"}}},
            {2, "JOAO PEREIRA",
             {{"CATEGORIA", 2}, {"CIDADE", "CRUZ ALTA"}, {"UF", "RS"}, {"DATA_CAD", QDate(2025, 6, 5)}, {"COD_VEN", 4}, {"LIMITE", "100"},
              {"CONJUGE", "ANA PEREIRA"}, {"DATA_CONJ", QDate(1975, 3, 5)}, {"DATA_NASC", QDate(1970, 8, 1)}, {"CREDITO", "2"}}},
            {3, "D'AVILA COMERCIO", {{"CATEGORIA", 2}, {"TIPOCLI", "J"}, {"CIDADE", "IJUI"}, {"UF", "SC"}, {"LIMITE", "1500.50"},
                                     {"DATA_NASC", QDate(1990, 4, 7)}, {"CREDITO", "5"}}},
            {4, "PEDRO INATIVO", {{"CATEGORIA", 1}, {"ATIVO", "I"}, {"CIDADE", "IJUI"}, {"DATA_CAD", QDate(2026, 3, 8)}, {"CREDITO", "3"}}},
            {5, "SEM GRUPO", {{"CATEGORIA", 9}}},
            {6, "MARCOS LOJA", {{"CATEGORIA", 1}, {"FANTASIA", "LOJINHA"}, {"CIDADE", "SANTA ROSA"}, {"UF", "RS"}, {"CREDITO", "4"},
                                {"DATA_CAD", QDate(2024, 3, 9)}, {"DATA_SPC", QDate(2026, 1, 2)}}},
        };
        for (const Cli& c : clientes)
            cliente(c.codigo, u(c.nome), c.extra);
        gravaTudo();
    }
    // The codes an SQL on the receivables database lists, by code.
    QList<int> codigos(const QString& onde)
    {
        QList<int> r;
        vk::db::Query q(receber->dtbReceber,
                        u("select c.CODIGO from CLIENTES c join CATCLIENTES ct on ct.CONTROL = c.CATEGORIA where 1=1 ") + onde +
                            u(" order by c.CODIGO"),
                        {}, &receber->ibtReceber);
        for (q.Open(); !q.Eof(); q.Next())
            r << q.Fields(0).AsInteger();
        return r;
    }
    QList<int> codigosDe(const FiltroClientes& f)
    {
        QList<int> r;
        for (const Cliente& c : leClientes(receber->dtbReceberMrg, &receber->ibtReceberMrg, consultaClientes(f, OrdemClientes::Codigo)))
            r << c.codigo;
        return r;
    }
    std::unique_ptr<TmrgClientesBD> janela()
    {
        auto w = std::make_unique<TmrgClientesBD>(contexto(), rdp, *aplicativo, *receber);
        w->show();
        for (QCheckBox* k : w->findChildren<QCheckBox*>())
            k->setChecked(false);
        return w;
    }
    // "Imprimir" answers with a message naming the filter and prints nothing.
    void recusado(JanelaRelatorio& w, const QString& filtro)
    {
        dialogs.expect(filtro).click(QStringLiteral("Fechar"));
        w.btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(rdp.documento().pages.empty());
    }
    void layout(int codigo, const QList<std::tuple<const char*, const char*, int, int>>& campos, int largura = -1)
    {
        vk::dados::executaSql(*aplicativo, u("delete from FORMATMRG where COD_MRG in (:a, :b)"), {{"a", codigo}, {"b", codigo + 100}});
        for (const auto& [nome, titulo, ordem, tamanho] : campos)
            vk::dados::executaSql(*aplicativo,
                                  u("insert into FORMATMRG (COD_MRG, NOM_CAMPO, TIT_CAMPO, ORD_IMP, TAM_IMP, PRINT_CAMPO) values (:c, :n, :t, :o, :w, 'T')"),
                                  {{"c", codigo}, {"n", u(nome)}, {"t", u(titulo)}, {"o", ordem}, {"w", tamanho}});
        if (largura >= 0)
            vk::dados::executaSql(*aplicativo, u("insert into FORMATMRG (COD_MRG, NOM_CAMPO, TAM_IMP) values (:c, 'TAMANHO', :w)"),
                                  {{"c", codigo + 100}, {"w", largura}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QTemporaryDir pasta;
};

TEST_F(CadastrosTest, EachCustomerFilterListsWhatItsRuleWrittenAsSqlLists)
{
    loja();
    const struct {
        const char* caso;
        FiltroClientes f;
        const char* sql;
    } casos[] = {
        {"codes 2 to 4", {.codigos = std::pair{2, 4}}, "and c.CODIGO >= 2 and c.CODIGO <= 4"},
        {"name MAR", {.nome = u("MAR")}, "and c.NOME like 'MAR%'"},
        {"apostrophe bound", {.nome = u("D'AV")}, "and c.NOME like 'D''AV%'"},
        {"trade name LOJ", {.fantasia = u("LOJ")}, "and c.FANTASIA like 'LOJ%'"},
        {"city IJU", {.cidade = u("IJU")}, "and c.CIDADE like 'IJU%'"},
        {"registered in 2026", {.cadastro = std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)}}, "and c.DATA_CAD >= '01/01/2026' and c.DATA_CAD <= '12/31/2026'"},
        {"group 2", {.categoria = 2}, "and c.CATEGORIA = 2"},
        {"salesperson 3", {.vendedor = 3}, "and c.COD_VEN = 3"},
        {"credit 2", {.credito = 2}, "and (c.CREDITO = 2)"},
        {"companies", {.tipo = QLatin1Char('J')}, "and (c.TIPOCLI = 'J')"},
        {"limit 500", {.limite = vk::Decimal::parse(u("500"))}, "and (c.LIMITE >= 500.00)"},
        {"last purchase in March", {.ultimaCompra = std::pair{QDate(2026, 3, 1), QDate(2026, 3, 31)}},
         "and c.DATA_SPC >= '03/01/2026' and c.DATA_SPC <= '03/31/2026'"},
        {"active", {.ativos = true}, "and (c.ATIVO = 'A')"},
        {"inactive", {.ativos = false}, "and (c.ATIVO = 'I')"},
        {"birthdays 05 to 10 of 03", {.aniversario = DiasDoMes{5, 10, 3}},
         "and (((extract(day from data_nasc) >= 05) and (extract(day from data_nasc) <= 010) and (extract(month from data_nasc) = 03)) or "
         "((extract(day from data_conj) >= 05) and (extract(day from data_conj) <= 010) and (extract(month from data_conj) = 03)))"},
        {"birthdays 10 to 05", {.aniversario = DiasDoMes{10, 5, 3}}, "and 1=0"},
        {"registered days 05 to 10 of 03", {.diasCadastro = DiasDoMes{5, 10, 3}},
         "and ((extract(day from data_cad) >= 05) and (extract(day from data_cad) <= 010) and (extract(month from data_cad) = 03))"},
        {"state SC", {.uf = u("SC")}, "and c.UF = 'SC'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(codigosDe(c.f), codigos(u(c.sql)));
    }
    // The cases the rules name, by hand: the two birthdays of March, the customer without a
    // category never listed.
    EXPECT_EQ(codigosDe({.aniversario = DiasDoMes{5, 10, 3}}), (QList<int>{1, 2}));
    EXPECT_EQ(codigosDe({}), (QList<int>{1, 2, 3, 4, 6}));
}

TEST_F(CadastrosTest, BadInputIsRefusedByNameAndUnchosenListsSelectAsTheRuleSays)
{
    loja();
    auto w = janela();
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* filtro;
    } casos[] = {
        {"code 1a", [&] { w->chkCodCli->setChecked(true); w->edtCodCli1->setText(u("1a")); w->edtCodCli2->setText(u("9")); }, "Código do cliente"},
        {"31/04/2026", [&] { w->chkDataCad->setChecked(true); w->edtData1->setText(u("31/04/2026")); w->edtData2->setText(u("30/04/2026")); },
         "Data do cadastro"},
        {"unfinished last purchase", [&] { w->chkUltima->setChecked(true); w->edtDataU1->setText(u("01/03/2026")); w->edtDataU2->setText(u("12/03/20")); },
         "Data da última compra"},
        {"empty day", [&] { w->chkAniver->setChecked(true); w->edtDia1->setCurrentIndex(-1); w->edtDia2->setCurrentIndex(9); w->edtMes->setCurrentIndex(2); },
         "Aniversariantes"},
        {"weddings without month", [&] { w->chkCasam->setChecked(true); w->edtDia1->setCurrentIndex(1); w->edtDia2->setCurrentIndex(9); w->edtMes->setCurrentIndex(-1); },
         "Casamentos"},
        {"limit 1,2,3", [&] { w->chkLimite1->setChecked(true); w->edtLimite->setText(u("1,2,3")); }, "Limite de crédito"},
        {"group not chosen", [&] { w->chkCategoria->setChecked(true); w->edtCategoria->setCurrentIndex(-1); }, "Grupo"},
        {"salesperson not chosen", [&] { w->chkVend->setChecked(true); w->edtVend->setCurrentIndex(-1); }, "Vendedor"},
        {"label quantity x", [&] { w->rdEtiquetasGraf->setChecked(true); w->edtQtd->setText(u("x")); }, "Qtd etiquetas p/ cliente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : w->findChildren<QCheckBox*>())
            k->setChecked(false);
        w->rdRelatorio->setChecked(true);
        c.prepara();
        recusado(*w, u(c.filtro));
    }
    // The queue was not touched by the refused label run.
    EXPECT_EQ(valor(u("select count(*) from ETIQUETAMRG")).toInt(), 0);

    // "Tipo de cliente" with nothing chosen lists the companies; "Crédito" with nothing chosen
    // adds no condition.
    for (QCheckBox* k : w->findChildren<QCheckBox*>())
        k->setChecked(false);
    w->rdRelatorio->setChecked(true);
    w->rdCodigo->setChecked(true);
    w->chkTipo->setChecked(true);
    w->chkCredito->setChecked(true);
    const QStringList l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[0].startsWith(u("3        D'AVILA COMERCIO"))) << l[0].toStdString();
}

TEST_F(CadastrosTest, TheListTheSummaryAndTheGroupedListsPrintTheirLines)
{
    loja();
    rec(u("UPDATE CLIENTES SET CREDITO = NULL, ENDERECO = 'RUA A, 123', BAIRRO = 'CENTRO', CPF = '123.456.789-00', IDENTIDADE = '99', "
          "FONE1 = '3332-1000' WHERE CODIGO = 4"));
    gravaTudo();
    auto w = janela();
    w->rdRelatorio->setChecked(true);
    w->rdCodigo->setChecked(true);
    w->chkCodCli->setChecked(true);
    w->edtCodCli1->setText(u("4"));
    w->edtCodCli2->setText(u("4"));
    QStringList l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    // A customer without a status gets "Sem restrição"; the missing limit prints 0,00.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], asc(linhaColunas({{1, u("4"), 'E'}, {10, u("PEDRO INATIVO"), 'E'}, {60, u("08/03/2026"), 'E'}, {78, u("Sem restrição"), 'E'},
                                      {101, u("0,00"), 'D'}, {110, u("3332-1000"), 'E'}})));
    EXPECT_EQ(l[1], linhaColunas({{5, u("RUA A, 123"), 'E'}, {35, u("CENTRO"), 'E'}, {57, u("IJUI"), 'E'}, {100, u("123.456.789-00"), 'E'},
                                  {120, u("99"), 'E'}}));
    // A customer without a registration date: the date column stays empty.
    w->edtCodCli1->setText(u("3"));
    w->edtCodCli2->setText(u("3"));
    l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    EXPECT_EQ(l[0], asc(linhaColunas({{1, u("3"), 'E'}, {10, u("D'AVILA COMERCIO"), 'E'}, {78, u("Sem restrição"), 'E'}, {101, u("1.500,50"), 'D'}})));

    // The summary: three customers on two lines, the third alone at the left.
    w->edtCodCli1->setText(u("1"));
    w->rdResumido->setChecked(true);
    l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    ASSERT_EQ(l.size(), 2) << l.join(u("\n")).toStdString();
    EXPECT_EQ(l[0], linhaColunas({{1, u("1"), 'E'}, {7, u("MARIA SILVA"), 'E'}, {67, u("2"), 'E'}, {73, u("JOAO PEREIRA"), 'E'}}));
    EXPECT_EQ(l[1], linhaColunas({{1, u("3"), 'E'}, {7, u("D'AVILA COMERCIO"), 'E'}}));

    // By category: the categories by name (ATACADO before VAREJO), each heading once.
    w->chkCodCli->setChecked(false);
    w->chkProAtivos->setChecked(true);
    w->rdCategoria->setChecked(true);
    l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    QStringList cabecalhos;
    for (const QString& x : l)
        if (x.trimmed().startsWith(u("Categoria: ")))
            cabecalhos << x.trimmed();
    EXPECT_EQ(cabecalhos, (QStringList{u("Categoria: 2 - ATACADO"), u("Categoria: 1 - VAREJO")}));
    // By city, in city order.
    w->rdCidade->setChecked(true);
    l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    cabecalhos.clear();
    for (const QString& x : l)
        if (x.trimmed().startsWith(u("Cidade: ")))
            cabecalhos << x.trimmed();
    EXPECT_EQ(cabecalhos, (QStringList{u("Cidade: CRUZ ALTA - RS"), u("Cidade: IJUI - RS"), u("Cidade: SANTA ROSA - RS")}));
    const QString pdf = pasta.filePath(u("lista.pdf"));
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    EXPECT_TRUE(pdfText(pdf).contains(u("Cidade: SANTA ROSA - RS")));
}

TEST_F(CadastrosTest, CardsGoTwoAPageWithTheFamilyBlockForPeopleOnly)
{
    loja();
    rec(u("UPDATE CLIENTES SET OBS_CLI = :o WHERE CODIGO = 2"), {{"o", u("PRIMEIRA LINHA\r\nSEGUNDA LINHA")}});
    gravaTudo();
    auto w = janela();
    w->rdFicha->setChecked(true);
    w->rdCodigo->setChecked(true);
    w->chkCodCli->setChecked(true);
    w->edtCodCli1->setText(u("1"));
    w->edtCodCli2->setText(u("3"));
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_EQ(p.size(), 2);
    const QString pagina1 = p[0].join(u("\n")), pagina2 = p[1].join(u("\n"));
    EXPECT_EQ(p[0].value(5), u("Dados do cliente"));
    EXPECT_TRUE(pagina1.contains(u("    Nome do cliente:  MARIA SILVA")));
    EXPECT_TRUE(pagina1.contains(u("    Nome do cliente:  JOAO PEREIRA")));
    EXPECT_TRUE(pagina2.contains(u("    Nome do cliente:  D'AVILA COMERCIO")));
    EXPECT_TRUE(pagina1.contains(asc(u("                Crédito:   Liberado")))) << pagina1.toStdString();
    EXPECT_TRUE(pagina1.contains(asc(u("                Crédito:  Restrito"))));
    EXPECT_TRUE(pagina1.contains(asc(u("               Cônjuge:  ANA PEREIRA"))));
    EXPECT_TRUE(pagina1.contains(u("    Data de nascimento:  05/03/1975")));
    EXPECT_TRUE(pagina1.contains(u("    SEGUNDA LINHA")));
    // The company: CNPJ and IE, no family block.
    EXPECT_TRUE(pagina2.contains(QString(19, QLatin1Char(' ')) + u("CNPJ:"))) << pagina2.toStdString();
    EXPECT_FALSE(pagina2.contains(u("CPF:")));
    EXPECT_FALSE(pagina2.contains(u("Data nascimento")));
    EXPECT_FALSE(pagina2.contains(u("Data de nascimento")));
    const QString pdf = pasta.filePath(u("fichas.pdf"));
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    EXPECT_EQ(pdfPages(pdf).size(), 2);
    EXPECT_TRUE(pdfText(pdf).contains(u("Ficha do cliente")));
}

TEST_F(CadastrosTest, TheSheetWritesTwentySixHeadingsAndTwentySevenCells)
{
    loja();
    rec(u("UPDATE CLIENTES SET CREDITO = '' WHERE CODIGO = 3"));
    gravaTudo();
    auto w = janela();
    w->chkCodCli->setChecked(true);
    w->edtCodCli1->setText(u("1"));
    w->edtCodCli2->setText(u("3"));
    w->rdCodigo->setChecked(true);
    w->rdEtiquetasGraf->setChecked(true); // the sheet ignores the model
    const auto c = planilhaJanela(dialogs, *w, pasta.filePath(u("clientes.xlsx")));
    const QStringList cabecalho = linhaPlanilha(c, 1, 26);
    EXPECT_EQ(cabecalho.mid(0, 3), (QStringList{u("Codigo"), u("Nome"), u("Fantasia")}));
    EXPECT_EQ(cabecalho.value(25), u("Grupo"));
    EXPECT_EQ(c.value(u("AA1")), QString());
    auto serial = [](const QDate& d) { return u("#") + QString::number(QDate(1899, 12, 30).daysTo(d)); };
    const QStringList maria = linhaPlanilha(c, 2, 26);
    EXPECT_EQ(maria[0], u("1"));
    EXPECT_EQ(maria[1], u("MARIA SILVA"));
    EXPECT_EQ(maria[13], u("1 - Liberado"));
    EXPECT_EQ(maria[14], u("#500"));
    EXPECT_EQ(maria[17], u("Fisico"));
    EXPECT_EQ(maria[24], serial(QDate(1980, 3, 7)));
    EXPECT_EQ(maria[25], u("VAREJO"));
    EXPECT_EQ(c.value(u("AA2")), serial(QDate(2026, 1, 10)));
    const QStringList davila = linhaPlanilha(c, 4, 26);
    EXPECT_EQ(davila[13], QString());
    EXPECT_EQ(davila[14], u("#1500.5"));
    EXPECT_EQ(davila[17], u("Juridico"));
    EXPECT_EQ(linhaPlanilha(c, 5, 2), (QStringList{QString(), QString()}));
}

TEST_F(CadastrosTest, BirthdaysSelectCustomersSpousesAndWeddingsAndSortByMonth)
{
    EXPECT_EQ(diaMesCasamento(u("05/06/1990")), std::make_pair(5, 6));
    EXPECT_EQ(diaMesCasamento(u("5/6/1990")), std::make_pair(5, 1));
    EXPECT_EQ(diaMesCasamento(u("xx")), std::make_pair(0, 0));
    loja();
    rec(u("UPDATE CLIENTES SET FONER2 = '15/06/2001' WHERE CODIGO = 1"));
    rec(u("UPDATE CLIENTES SET FONER2 = '09/06/2001' WHERE CODIGO = 2"));
    // A customer with no birth date whose spouse was born in February.
    cliente(7, u("SEM DATA"), {{"CATEGORIA", 1}, {"CONJUGE", "BIA"}, {"DATA_CONJ", QDate(1985, 2, 14)}});
    gravaTudo();
    auto w = janela();
    w->rdAniver->setChecked(true);
    EXPECT_TRUE(w->rdMes->isVisible());
    EXPECT_TRUE(w->rdMes->isChecked());
    auto nomes = [&] {
        QStringList r;
        for (const QString& l : corpoRelatorio(imprimeJanela(dialogs, rdp, *w)))
            r << l.mid(9, 40).trimmed();
        return r;
    };
    // No filter: every birth date, January first, customers and spouses mixed.
    EXPECT_EQ(nomes(), (QStringList{u("BIA"), u("ANA PEREIRA"), u("MARIA SILVA"), u("D'AVILA COMERCIO"), u("JOAO PEREIRA")}));
    // "Casamentos" alone, days 10 to 20 of June: MARIA (wedding 15/06) with her birth date.
    w->chkCasam->setChecked(true);
    w->edtDia1->setCurrentIndex(9);
    w->edtDia2->setCurrentIndex(19);
    w->edtMes->setCurrentIndex(5);
    const QStringList l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0], linhaColunas({{1, u("1"), 'E'}, {10, u("MARIA SILVA"), 'E'}, {50, u("07/03/1980"), 'E'}, {70, u("15/06/2001"), 'E'},
                                  {115, u("IJUI"), 'E'}, {132, u("RS"), 'E'}}));
    // "Aniversariantes " in February: the spouse's row without the customer's.
    w->chkCasam->setChecked(false);
    w->chkAniver->setChecked(true);
    EXPECT_TRUE(w->edtDia1->isEnabled());
    w->edtDia1->setCurrentIndex(0);
    w->edtDia2->setCurrentIndex(30);
    w->edtMes->setCurrentIndex(1);
    EXPECT_EQ(nomes(), QStringList{u("BIA")});
    // Both boxes ticked keep the days open.
    w->chkCasam->setChecked(true);
    EXPECT_TRUE(w->edtDia1->isEnabled());
    // Another model hides "Mês aniversário" and orders by name.
    w->rdRelatorio->setChecked(true);
    EXPECT_FALSE(w->rdMes->isVisible());
    EXPECT_TRUE(w->rdNome->isChecked());
}

TEST_F(CadastrosTest, LettersGoOnePageEachWithTheAddressTheTextAndTheSignature)
{
    loja();
    gerencia->CarregaEmpresas(1);
    rec(u("UPDATE CLIENTES SET IMPRIME_CARTA = 'T', ENDERECO = 'RUA A, 123', BAIRRO = 'CENTRO', CEP = '98700-000' WHERE CODIGO IN (1, 2)"));
    rec(u("DELETE FROM CONFIG"));
    rec(u("INSERT INTO CONFIG (CODIGO, CARTAANIVERSARIO) VALUES (1, :t)"),
        {{"t", u("Querido cliente,\r\nNeste dia especial a loja deseja a voce muitas felicidades, saude e paz, com votos de um ano cheio de "
                 "conquistas e alegrias ao lado de quem voce ama.")}});
    gravaTudo();
    auto w = janela();
    w->rdCarta->setChecked(true);
    w->rdCodigo->setChecked(true);
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].value(9), linhaColunas({{15, u("AO SR.(A) MARIA SILVA"), 'E'}}));
    EXPECT_EQ(p[0].value(10), linhaColunas({{25, u("RUA A, 123 CENTRO"), 'E'}}));
    EXPECT_EQ(p[0].value(11), linhaColunas({{25, u("IJUI RS 98700-000"), 'E'}}));
    EXPECT_EQ(p[0].value(21).trimmed(), u("Querido cliente,"));
    // The paragraph is broken between words within 600 pixels of the window's font.
    const QStringList texto = quebraCarta(u("Querido cliente,\nNeste dia especial a loja deseja a voce muitas felicidades, saude e paz, com votos de "
                                             "um ano cheio de conquistas e alegrias ao lado de quem voce ama."),
                                          w->fontMetrics(), 600);
    ASSERT_GE(texto.size(), 3);
    for (const QString& t : texto)
        EXPECT_LE(w->fontMetrics().horizontalAdvance(t), 600);
    const int assinatura = 22 + int(texto.size()) + 10;
    EXPECT_EQ(p[0].value(assinatura - 1).trimmed(), u("Loja Teste"));
    EXPECT_TRUE(p[1].value(9).contains(u("JOAO PEREIRA")));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("janelas_1366x768")) + u("/MrgClientesBD_carta.png")));
    const QString pdf = pasta.filePath(u("cartas.pdf"));
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    EXPECT_TRUE(pdfPages(pdf).value(1).join(u(" ")).contains(u("AO SR.(A) JOAO PEREIRA")));

    // An empty letter: the address and the signature, on line 32.
    rec(u("UPDATE CONFIG SET CARTAANIVERSARIO = NULL"));
    rec(u("UPDATE CLIENTES SET IMPRIME_CARTA = 'F' WHERE CODIGO = 2"));
    gravaTudo();
    const QList<QStringList> v = imprimeJanela(dialogs, rdp, *w);
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(v[0].value(31).trimmed(), u("Loja Teste"));
    EXPECT_TRUE(v[0].value(21).trimmed().isEmpty());
}

TEST_F(CadastrosTest, TheLastMovementShowsEachKindsLatestDateInItsOrder)
{
    loja();
    auto pacote = [&](int n, const char* forma, const QDate& d, int cli) {
        sql(u("INSERT INTO PACOTEVENDA (NRO_PACOTE, FORMA_PAG, DATA_PCTE, COD_CLI) VALUES (:n, :f, :d, :c)"),
            {{"n", n}, {"f", u(forma)}, {"d", d}, {"c", cli}});
    };
    pacote(1, "Venda", QDate(2026, 1, 10), 1);
    pacote(2, "Venda", QDate(2026, 3, 20), 1);
    pacote(3, "Condicional", QDate(2026, 2, 1), 2);
    pacote(4, "Venda", QDate(2026, 2, 2), 2);
    pacote(5, "Venda", QDate(2026, 2, 2), 4); // inactive customer
    sql(u("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_CLI) VALUES (1, 1, :d, 1)"), {{"d", QDate(2026, 2, 5)}});
    gravaTudo();
    auto w = janela();
    w->rdUltimaCompra->setChecked(true);
    w->rdCodigo->setChecked(true);
    w->chkProAtivos->setChecked(true);
    QStringList l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    ASSERT_EQ(l.size(), 4) << l.join(u("\n")).toStdString();
    EXPECT_EQ(l[0], linhaColunas({{5, u("1"), 'D'}, {7, u("MARIA SILVA"), 'E'}, {70, u("IJUI"), 'E'}, {96, u(""), 'E'}, {123, u(" Venda"), 'D'},
                                  {125, u("20/03/2026"), 'E'}}));
    EXPECT_EQ(l[1], linhaColunas({{123, u(" Cupom Fiscal"), 'D'}, {125, u("05/02/2026"), 'E'}}));
    EXPECT_EQ(l[2].mid(110), linhaColunas({{123, u(" Condicional"), 'D'}, {125, u("01/02/2026"), 'E'}}).mid(110));
    EXPECT_EQ(l[3], linhaColunas({{123, u(" Venda"), 'D'}, {125, u("02/02/2026"), 'E'}}));
    // The range applies to the documents, not to the register's last purchase.
    w->chkUltima->setChecked(true);
    w->edtDataU1->setText(u("01/03/2026"));
    w->edtDataU2->setText(u("31/03/2026"));
    l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].endsWith(u("Venda 20/03/2026")));
}

TEST_F(CadastrosTest, ConfiguredLayoutsFitTheirFieldsAndSliceLongRows)
{
    loja();
    rec(u("UPDATE CLIENTES SET OBS_CLI = :o WHERE CODIGO = 1"), {{"o", u("UM\r\nDOIS\r\nTRES")}});
    gravaTudo();
    layout(kFormatoClientes, {{"CODIGO", "Cod", 1, 6}, {"NOME", "Nome", 2, 30}, {"CIDADE", "Cidade", 3, 20}});
    auto w = janela();
    w->rdFormatado->setChecked(true);
    w->rdCodigo->setChecked(true);
    w->chkCodCli->setChecked(true);
    w->edtCodCli1->setText(u("1"));
    w->edtCodCli2->setText(u("2"));
    QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    // Without a width row: 135 columns; the title, the rule, rows of 56 characters.
    EXPECT_EQ(p[0].value(5).trimmed(), u("Cod   Nome                          Cidade"));
    EXPECT_EQ(p[0].value(6), QString(135, QLatin1Char('-')));
    EXPECT_EQ(p[0].value(7), u("1     MARIA SILVA                   IJUI"));
    EXPECT_EQ((u("1     MARIA SILVA                   IJUI") + QString(16, QLatin1Char(' '))).size(), 56);
    // Three observation lines after NOME (30): the continuations start with 30 blanks.
    layout(kFormatoClientes, {{"NOME", "Nome", 1, 30}, {"OBSERVACAO", "Obs", 2, 40}, {"XPTO", "?", 3, 5}});
    p = imprimeJanela(dialogs, rdp, *w);
    EXPECT_EQ(p[0].value(7), u("MARIA SILVA                   UM"));
    EXPECT_EQ(p[0].value(8), QString(30, QLatin1Char(' ')) + u("DOIS"));
    EXPECT_EQ(p[0].value(9), QString(30, QLatin1Char(' ')) + u("TRES"));
    // A row of 150 characters in 135 columns: two lines, the second with the last 15.
    EXPECT_EQ(fatiasFormato(QString(135, QLatin1Char('a')) + QString(15, QLatin1Char('b')), 135, true),
              (QStringList{QString(135, QLatin1Char('a')), QString(15, QLatin1Char('b'))}));
    // The width row sets the report's width.
    layout(kFormatoClientes, {{"CODIGO", "Cod", 1, 6}, {"DESTINATARIO", "", 2, 0}}, 80);
    p = imprimeJanela(dialogs, rdp, *w);
    EXPECT_EQ(p[0].value(6), QString(80, QLatin1Char('-')));
    EXPECT_EQ(p[0].value(7), u("1     DESTINATARIO"));
    // Label lines by their line number; a line number that is no number goes on no line.
    const Cliente c = leClientes(receber->dtbReceberMrg, &receber->ibtReceberMrg, consultaClientes({.codigos = std::pair{1, 1}}, OrdemClientes::Codigo))[0];
    const std::vector<CampoFormato> campos{{u("NOME"), u("1"), 1, 15}, {u("CIDADE"), u("2"), 2, 10}, {u("UF"), u("2"), 3, 4},
                                           {u("BAIRRO"), u("x"), 4, 10}};
    const ValorCampo valor = [&c](const QString& n, int w, const QString& ate) { return valorCliente(c, n, w, ate); };
    EXPECT_EQ(linhaEtiqueta(campos, 1, valor), u("MARIA SILVA    "));
    EXPECT_EQ(linhaEtiqueta(campos, 2, valor), u("IJUI          "));
    EXPECT_EQ(linhaEtiqueta(campos, 3, valor), QString());
}

TEST_F(CadastrosTest, LabelsQueueEachCustomerQTimesAsTypedAndKeepAnotherStationsQueue)
{
    loja();
    rec(u("UPDATE CLIENTES SET ENDERECO = 'Rua A, 123' WHERE CODIGO IN (1, 2)"));
    gravaTudo();
    layout(kEtiquetaClientes, {{"NOME", "1", 1, 30}, {"ENDERECO", "2", 2, 30}, {"CIDADE", "3", 3, 20}});
    auto w = janela();
    w->rdEtiquetasGraf->setChecked(true);
    w->rdCodigo->setChecked(true);
    w->chkCodCli->setChecked(true);
    w->edtCodCli1->setText(u("1"));
    w->edtCodCli2->setText(u("2"));
    w->edtQtd->setText(u("3"));
    vk::report::Document folha;
    w->mostraFolha = [&](const vk::report::Document& d) { folha = d; };
    w->btnImprimirClick();
    EXPECT_EQ(linhas(u("select trim(LINHA1) || '|' || trim(LINHA2) from ETIQUETAMRG")),
              (QStringList{u("MARIA SILVA|Rua A, 123"), u("MARIA SILVA|Rua A, 123"), u("MARIA SILVA|Rua A, 123"), u("JOAO PEREIRA|Rua A, 123"),
                           u("JOAO PEREIRA|Rua A, 123"), u("JOAO PEREIRA|Rua A, 123")}));
    EXPECT_TRUE(valor(u("select count(*) from ETIQUETAMRG where LINHA4 is null")).toInt() == 6);
    ASSERT_EQ(folha.pageCount(), 1);
    EXPECT_TRUE(vk::report::pageImage(folha, 0, 1.0).save(pastaImagens(u("janelas_1366x768")) + u("/TqrpEtiqueta_Cli_For.png")));
    // The sheet as printed: its PDF read back holds every label with the address's comma.
    const QString pdf = pasta.filePath(u("etiquetas.pdf"));
    ASSERT_TRUE(vk::report::writePdf(folha, pdf));
    const QString texto = pdfText(pdf);
    EXPECT_EQ(texto.count(u("MARIA SILVA")), 3) << texto.toStdString();
    EXPECT_EQ(texto.count(u("JOAO PEREIRA")), 3) << texto.toStdString();
    EXPECT_EQ(texto.count(u("Rua A, 123")), 6) << texto.toStdString();

    // Two columns from the settings: the fourth label starts the third row.
    ajuste(u("edtColunasET"), u("2"));
    const auto l = layoutCliFor([&](const QString& k) { return contexto().configuracao().Busca_Valor_Referencia(k); }, nullptr);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->colunas, 2);
    EXPECT_EQ(vk::etiquetas::posicao(*l, 2).cantoMm.x(), l->margensMm.left());
    // A setting that is no number is refused by name, the queue kept.
    ajuste(u("edtAlturaET"), u("abc"));
    dialogs.expect(u("Altura da etiqueta")).click(QStringLiteral("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(valor(u("select count(*) from ETIQUETAMRG")).toInt(), 6);
    ajuste(u("edtAlturaET"), u(""));

    // Another workstation holds the queue: the run is refused and the queue kept.
    auto outra = segundaEstacao();
    ASSERT_TRUE(vk::etiquetas::reservaFila(*outra));
    dialogs.expect(u("em uso em outra estação")).click(QStringLiteral("Fechar"));
    w->edtQtd->setText(u("1"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    outra->dtmRollback();
    EXPECT_EQ(valor(u("select count(*) from ETIQUETAMRG")).toInt(), 6);
}

TEST_F(CadastrosTest, TheCustomerWindowFitsAndItsToolBarOpensBothEditors)
{
    loja();
    auto w = janela();
    EXPECT_EQ(w->windowTitle(), u("Relatório de clientes"));
    EXPECT_TRUE(w->rdFicha->isChecked());
    EXPECT_TRUE(w->rdCodigo->isChecked());
    EXPECT_FALSE(w->rdMes->isVisible());
    EXPECT_EQ(w->edtQtd->text(), u("1"));
    w->resize(1350, 730);
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgClientesBD.png")));
    dialogs.inspect([](QDialog& d) { EXPECT_TRUE(d.findChild<QWidget*>(u("grpTamanho"))->isVisibleTo(&d)); }).reject();
    w->btnFormatarClick();
    dialogs.inspect([](QDialog& d) { EXPECT_FALSE(d.findChild<QWidget*>(u("grpTamanho"))->isVisibleTo(&d)); }).reject();
    w->btnEtiClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

// ---- Suppliers ----

class FornecedoresTest : public CadastrosTest {
protected:
    void fornecedores()
    {
        const struct {
            int codigo;
            const char *nome, *fan, *tipo, *ativo, *cidade;
            int cat;
        } f[] = {{1, "ALFA DISTRIBUIDORA", "ALFA", "J", "T", "IJUI", 1},
                 {2, "BETA PRODUTOS", "ZETA", "J", "T", "CRUZ ALTA", 2},
                 {3, "CARLOS O'NEIL", "CARLINHOS", "F", "F", "IJUI", 1},
                 {4, "DELTA", "DELTA", "J", "T", "SANTO ANGELO", 1},
                 {0, "INTERNO", "", "J", "T", "", 0}};
        for (const auto& x : f)
            sql(u("INSERT INTO FORNECEDORES (CODIGO, NOME, FAN_FOR, TIPO, ATIVO, NOM_CIDADE, UF_CIDADE, CAT_FOR, CNPJ, CPF_FOR, IE) "
                  "VALUES (:c, :n, :f, :t, :a, :cid, 'RS', :cat, '11.222.333/0001-81', '123.456.789-00', '7788')"),
                {{"c", x.codigo}, {"n", u(x.nome)}, {"f", u(x.fan)}, {"t", u(x.tipo)}, {"a", u(x.ativo)}, {"cid", u(x.cidade)}, {"cat", x.cat}});
        grava();
        conectaRelatorios();
    }
    QList<int> codigosSql(const QString& onde)
    {
        QList<int> r;
        for (const QString& l : linhas(u("select CODIGO from FORNECEDORES F where F.CODIGO > 0 ") + onde + u(" order by CODIGO")))
            r << l.toInt();
        return r;
    }
    QList<int> codigosDe(const FiltroFornecedores& f, OrdemFornecedores o = OrdemFornecedores::Codigo)
    {
        QList<int> r;
        for (const Fornecedor& x : leFornecedores(aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg, consultaFornecedores(f, o)))
            r << x.codigo;
        return r;
    }
    std::unique_ptr<TMrgFornecedoresBD> janelaFor()
    {
        auto w = std::make_unique<TMrgFornecedoresBD>(contexto(), rdp, *aplicativo);
        w->show();
        for (QCheckBox* k : w->findChildren<QCheckBox*>())
            k->setChecked(false);
        return w;
    }
};

TEST_F(FornecedoresTest, EachSupplierFilterListsWhatItsRuleWrittenAsSqlLists)
{
    fornecedores();
    const struct {
        const char* caso;
        FiltroFornecedores f;
        const char* sql;
    } casos[] = {
        {"codes 2 to 3", {.codigos = std::pair{2, 3}}, "and F.CODIGO >= 2 and F.CODIGO <= 3"},
        {"name with apostrophe", {.nome = u("CARLOS O'")}, "and F.NOME like 'CARLOS O''%'"},
        {"trade name", {.fantasia = u("DEL")}, "and F.FAN_FOR like 'DEL%'"},
        {"city", {.cidade = u("IJ")}, "and F.NOM_CIDADE like 'IJ%'"},
        {"active", {.ativos = true}, "and F.ATIVO = 'T'"},
        {"inactive", {.ativos = false}, "and F.ATIVO = 'F'"},
        {"group 1", {.categoria = 1}, "and F.CAT_FOR = 1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(codigosDe(c.f), codigosSql(u(c.sql)));
    }
    EXPECT_EQ(codigosDe({}, OrdemFornecedores::Fantasia), (QList<int>{1, 3, 4, 2}));
}

TEST_F(FornecedoresTest, TheListCardsSheetAndLabelsOfSuppliers)
{
    fornecedores();
    auto w = janelaFor();
    EXPECT_EQ(w->windowTitle(), u("Relatório de fornecedores"));
    w->resize(1350, 730);
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/MrgFornecedoresBD.png")));
    // Bad input refused by name.
    w->chkcodigo->setChecked(true);
    w->edtFor1->setText(u("1a"));
    recusado(*w, u("Código"));
    w->chkcodigo->setChecked(false);
    w->chkCategoria->setChecked(true);
    w->edtCategoria->setCurrentIndex(-1);
    recusado(*w, u("Grupo"));
    w->chkCategoria->setChecked(false);

    // The list: a person's CPF on the third line.
    const QStringList l = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    ASSERT_EQ(l.size(), 16);
    EXPECT_EQ(l[10], linhaColunas({{1, u("123.456.789-00"), 'E'}, {20, u("7788"), 'E'}}));
    EXPECT_EQ(l[4], linhaColunas({{1, u("2"), 'E'}, {10, u("BETA PRODUTOS"), 'E'}, {60, u("ZETA"), 'E'}}));

    // Four cards: three on page 1 (text from line 7, the third rule on line 53), one on page 2.
    w->ModeloFicha->setChecked(true);
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].value(6), asc(u("Código do fornecedor:  1")));
    EXPECT_EQ(p[0].value(52), QString(135, QLatin1Char('-')));
    EXPECT_TRUE(p[0].join(u("\n")).contains(u("                CPF:  123.456.789-00     R.G:  7788")));
    EXPECT_EQ(p[1].value(6), asc(u("Código do fornecedor:  4")));

    // The sheet: 21 cells, the person's CPF and RG.
    const auto c = planilhaJanela(dialogs, *w, pasta.filePath(u("fornecedores.xlsx")));
    EXPECT_EQ(linhaPlanilha(c, 1, 21).value(20), u("Site"));
    const QStringList carlos = linhaPlanilha(c, 4, 21);
    EXPECT_EQ(carlos[14], u("Fisico"));
    EXPECT_EQ(carlos.mid(15, 4), (QStringList{QString(), QString(), u("123.456.789-00"), u("7788")}));
    EXPECT_EQ(linhaPlanilha(c, 2, 21).mid(14, 5), (QStringList{u("Juridico"), u("11.222.333/0001-81"), u("7788"), QString(), QString()}));

    // The formatted report and one label per supplier.
    layout(kFormatoFornecedores, {{"CODIGO", "Cod", 1, 4}, {"FANTASIA", "Fantasia", 2, 10}, {"TELEFONE1", "Fone", 3, 10}});
    w->rdFormat->setChecked(true);
    const QStringList f = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[1], u("2   ZETA"));
    layout(kEtiquetaFornecedores, {{"NOME", "1", 1, 30}, {"CIDADE", "2", 2, 20}});
    w->rdEtiqueta->setChecked(true);
    w->mostraFolha = [](const vk::report::Document&) {};
    w->btnImprimirClick();
    EXPECT_EQ(linhas(u("select trim(LINHA1) from ETIQUETAMRG")),
              (QStringList{u("ALFA DISTRIBUIDORA"), u("BETA PRODUTOS"), u("CARLOS O'NEIL"), u("DELTA")}));
}

} // namespace
