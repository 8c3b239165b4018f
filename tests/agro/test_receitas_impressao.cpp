// The printed prescription: what the pages say, read back from their PDF with pdftotext, for
// models "01" and "02" over stored prescriptions, and the rules of what each field shows.
#include "agro/PaginasReceita.h"
#include "agro/frmReceituarioCad_Receitas_v2.h"

#include "tests/agro/AgroFixture.h"
#include "tests/support/ReportFiles.h"

#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/SqlDireto.h>
#include <platform/report/PageRenderer.h>

#include <QDir>
#include <QToolButton>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vk::test;
using vk::agro::ReceitaImpressa;

namespace {

// Checks the printing rules as plain functions first, then prints whole prescriptions from
// database rows and examines the result. The fixture stores a company, two customers and a
// technician, and swaps the display hook for one that collects the documents in mostrados. A test
// picks the model with configura, stores prescription 40 with receita, and calls imprime, in that
// order where both are needed. Wording is checked by passing the collected documents through
// textos and searching the lines with tem, while font sizes and pictures are read straight from
// the document items. Documents pile up in mostrados, so a test that prints again and counts them
// clears it in between.
TEST(ReceitasImpressaoRegras, NumberTitlesLinkDiagnosisAndBoxSize)
{
    // The long form needs a series starting with "br" or "BR": its first 8 characters, then "RA",
    // then the number padded to six digits, so "br12345678901" with 57 gives "br123456RA000057". A
    // shorter series such as "BR2024" goes in whole. Digits only, an empty series or the mixed
    // case "Bx1" give the bare number.
    const struct {
        const char* serie;
        int art;
        const char* numero;
    } numeros[] = {{"br12345678901", 57, "br123456RA000057"}, {"BR2024", 3, "BR2024RA000003"}, {"12345", 57, "57"}, {"", 9, "9"}, {"Bx1", 1, "1"}};
    for (const auto& c : numeros) EXPECT_EQ(vk::agro::numeroReceitaImpresso(QLatin1String(c.serie), c.art), QLatin1String(c.numero)) << c.serie;

    EXPECT_EQ(vk::agro::tituloProfissao(QStringLiteral("E")), QString::fromUtf8("Engenheiro Agronômo:"));
    EXPECT_EQ(vk::agro::tituloProfissao(QStringLiteral("T")), QString::fromUtf8("Técnico Agricola:"));
    EXPECT_EQ(vk::agro::tituloProfissao(QStringLiteral("R")), QString::fromUtf8("Responsável Técnico:"));
    EXPECT_EQ(vk::agro::tituloRegistro(QStringLiteral("E")), QString::fromUtf8("CREA Nº:"));
    EXPECT_EQ(vk::agro::tituloRegistro(QStringLiteral("T")), QString::fromUtf8("CFTA Nº:"));
    // An empty profession takes the same registry title as "T"; of the values tried, "E" alone
    // gives CREA.
    EXPECT_EQ(vk::agro::tituloRegistro(QString()), QString::fromUtf8("CFTA Nº:"));

    // A filled setting builds the label and overrides the layout's own text; an empty one lets
    // that text through unchanged.
    EXPECT_EQ(vk::agro::rotuloVinculo(QStringLiteral("RRT"), QStringLiteral("x")), QString::fromUtf8("Vinculada à RRT nº :"));
    EXPECT_EQ(vk::agro::rotuloVinculo(QString(), QStringLiteral("proprio")), QStringLiteral("proprio"));

    // Up to four lines print at 6 points, and a fifth drops the box to 4. A final line break does
    // not open a new line, so "a\nb\nc\nd\n" still counts as four, but a second break adds an
    // empty fifth line and gives 4. CR LF counts as one break.
    const struct {
        const char* texto;
        int pontos;
    } caixas[] = {{"a\nb\nc\nd\ne", 4}, {"a\r\nb\r\nc\r\nd", 6}, {"a\nb\nc\nd\n", 6}, {"", 6}, {"a\nb\nc\nd\n\n", 4}};
    for (const auto& c : caixas) EXPECT_EQ(vk::agro::pontosCaixaTexto(QLatin1String(c.texto)), c.pontos) << c.texto;

    // With two diagnoses asked for, the line's comes first and " - " appears only when the product
    // has one too. With one, the line's own wins and the product's is used only if the line has
    // none.
    const struct {
        bool dois;
        const char *linha, *produto, *esperado;
    } diags[] = {{true, "FERRUGEM", "manchas nas folhas", "FERRUGEM - manchas nas folhas"},
                 {true, "FERRUGEM", "", "FERRUGEM"},
                 {false, "FERRUGEM", "manchas nas folhas", "FERRUGEM"},
                 {false, "", "manchas nas folhas", "manchas nas folhas"}};
    for (const auto& c : diags)
        EXPECT_EQ(vk::agro::diagnosticoImpresso(c.dois, QLatin1String(c.linha), QLatin1String(c.produto)), QLatin1String(c.esperado));
}

class ReceitasImpressao : public AgroFixture {
protected:
    void SetUp() override
    {
        AgroFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // inserts below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        listas();
        vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET CIDADEUF = 'Ijui - RS', ENDERECO = 'RUA DO COMERCIO 10', "
                                                        "FONE1 = '55 3332-0000', IE = '0650001112' WHERE CODIGO = 1"),
                              {});
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
        // Comes after the commit so that the company is loaded with the city, address and phone
        // just written.
        gerencia->CarregaEmpresas(1);
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, ENDERECO, BAIRRO, CIDADE, UF) "
                           "VALUES (7, 'SITIO BOA VISTA', 'A', 'LINHA TRES', 'INTERIOR', 'IJUI', 'RS')"));
        // ATIVO is 'I' here and 'A' for customer 7; the pair lets the tests compare an active
        // customer with an inactive one.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, ENDERECO, BAIRRO, CIDADE, UF) "
                           "VALUES (8, 'FAZENDA PARADA', 'I', 'ESTRADA VELHA', 'RURAL', 'AJURICABA', 'RS')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        sql(QStringLiteral("INSERT INTO TECNICOAGRICOLA (COD_TEC, NOM_TEC, TIP_PROF, CREA_TEC, CPF_TEC, END_TEC, CID_TEC, UF_TEC) "
                           "VALUES (3, 'JOAO AGRONOMO', 'E', 'RS-12345', '123.456.789-09', 'AV BRASIL 5', 'IJUI', 'RS')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // Takes the place of showing the document: each one is copied into mostrados in the order
        // it is printed.
        vk::agro::mostraReceita = [this](const vk::report::Document& d) { mostrados.push_back(d); };
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, which is destroyed after each test, so it must
        // be emptied before a later print could call it.
        vk::agro::mostraReceita = {};
        AgroFixture::TearDown();
    }
    // Replaces the single configuration row, so a test may call it again to change model or logo
    // while the stored prescription stays. The series 'S-22' set here is what model 02 prints as
    // "Nº da Série".
    void configura(const QString& modelo, const QString& logo = QString())
    {
        sql(QStringLiteral("DELETE FROM CONFIGRECEITA"));
        sql(QStringLiteral("INSERT INTO CONFIGRECEITA (NRO_ITENS, ART_INI, ART_FIN, ART_ATUAL, SERIE_ART, SERIE_ART2, MODELO_REC, LOGO_REC) "
                           "VALUES (5, 1, 100, 10, 'x', 'S-22', :m, :l)"),
            {{QStringLiteral("m"), modelo}, {QStringLiteral("l"), logo}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Products 1..n with prescription data; the prescription 40 with one line each.
    void receita(int linhas, const QString& serie, int nroArt, int codCli, int uniA = 195, const QString& orientacao = QString())
    {
        for (int i = 1; i <= linhas; ++i) {
            agrotoxico(i, QStringLiteral("PRODUTO NUMERO %1").arg(i), 100);
            sql(QStringLiteral("UPDATE MERCADORIAS SET UNI_MER = 'LT' WHERE COD_RED = :c"), {{QStringLiteral("c"), i}});
            sql(QStringLiteral("INSERT INTO RECEITUARIO (COD_MER, NOM_MER, DIAGNOSTICO, DOSAGEM, CARENCIA, EPOC_APLI, EPOC_APLIC2, EPOC_APLIC3, "
                               "EQUIPAMENTO, MODALIDADE, ORIENTACAO, OBSERVACAO, OBS1) VALUES (:c, 'X', 'manchas nas folhas', '2 l/ha', '30 dias', "
                               "'pre-plantio', 'ou emergencia', 'ate a floracao', 'pulverizador', 'COMERCIO', :o, 'evitar deriva', 'lavar equipamento')"),
                {{QStringLiteral("c"), i}, {QStringLiteral("o"), orientacao.toLatin1()}});
            sql(QStringLiteral("INSERT INTO ITENSRECEITA (NRO_REC, COD_MER, NOM_MER, CULTURA, QTD_REC, AREA_TRATAR, COD_UNI_A, DIAGNOSTICO_I, "
                               "COD_CLI, OBS_1) VALUES (40, :c, :n, 'SOJA', 12.5, 5, :u, 'FERRUGEM', :k, 'obs linha')"),
                {{QStringLiteral("c"), i}, {QStringLiteral("n"), QStringLiteral("PRODUTO NUMERO %1").arg(i)}, {QStringLiteral("u"), uniA},
                 {QStringLiteral("k"), codCli}});
        }
        sql(QStringLiteral("INSERT INTO RECEITA (NRO_REC, DATA_OPE, SERIE_ART, COD_CLI, NRO_NOTA, NRO_ART, COD_TEC, NOM_CLI) "
                           "VALUES (40, '2024-03-15', :s, :k, 881, :a, 3, 'NOME DA RECEITA')"),
            {{QStringLiteral("s"), serie}, {QStringLiteral("k"), codCli}, {QStringLiteral("a"), nroArt}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The text of each shown document, its pages as lines; the PDFs and their PNG pages kept.
    QList<QList<QStringList>> textos(const QString& nome)
    {
        QList<QList<QStringList>> r;
        for (size_t i = 0; i < mostrados.size(); ++i) {
            const QString base = QCoreApplication::applicationDirPath() + QStringLiteral("/%1_%2").arg(nome).arg(i);
            QString erro;
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used
            // in a function that returns the lists.
            EXPECT_TRUE(vk::report::writePdf(mostrados[i], base + QStringLiteral(".pdf"), &erro)) << erro.toStdString();
            // Draws page 1 at 80 dpi for looking at by eye; no check reads the image.
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                                                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), base + QStringLiteral(".pdf"), base});
            r << pdfPages(base + QStringLiteral(".pdf"));
        }
        return r;
    }
    static bool tem(const QStringList& pagina, const QString& texto)
    {
        // Runs of spaces are reduced to one on both sides, so the column gaps pdftotext leaves do
        // not matter. The text must lie within one line: a phrase split over two lines is not
        // found.
        for (const QString& l : pagina)
            if (l.simplified().contains(texto.simplified())) return true;
        return false;
    }
    void imprime(bool doisDiag = false) { vk::agro::ImprimirReceita(contexto(), 40, doisDiag); }
    // Filled by the hook set in SetUp, in print order: for model 01 the front is at 0 and the back
    // at 1.
    std::vector<vk::report::Document> mostrados;
};

TEST_F(ReceitasImpressao, Model01PrintsTheFrontInTwoCopiesThenTheBackWithTheFirstThreeLines)
{
    configura(QStringLiteral("01"));
    configGeral->Grava_Valor_Referencia(QStringLiteral("Rec_text_Art_trt"), QStringLiteral("RRT"));
    // Five products exceed the three the front holds, unit 999 gives the written-out "hectares",
    // and the five-line orientation forces the small font.
    receita(5, QStringLiteral("br12345678901"), 57, 7, 999, QStringLiteral("uma\nduas\ntres\nquatro\ncinco"));
    imprime(true);
    ASSERT_EQ(mostrados.size(), 2u);
    const auto docs = textos(QStringLiteral("receita_modelo01"));
    ASSERT_EQ(docs.size(), 2);
    ASSERT_EQ(docs[0].size(), 2); // front: both copies
    ASSERT_EQ(docs[1].size(), 1); // back: one
    const QStringList& frente = docs[0][0];
    // Several of these texts join separate columns: "12,5 LT" is the quantity 12.5 with the
    // product's unit, the place and date line takes the company's city and DATA_OPE, and
    // "pre-plantio ou emergencia" puts the first two application periods on one line. The third
    // period is looked for separately.
    for (const char* t : {"br123456RA000057", "Engenheiro Agronômo: JOAO AGRONOMO", "CREA Nº: RS-12345", "Vinculada à RRT nº :",
                          "Usuário: SITIO BOA VISTA", "LINHA TRES / INTERIOR", "Município: IJUI", "Ijui - RS 15 de Março de 2024.",
                          "5 hectares", "FERRUGEM - manchas nas folhas", "12,5 LT", "pre-plantio ou emergencia", "ate a floracao",
                          "1ª Via - Arquivo", "RECOMENDAÇÕES TÉCNICAS", "Assinatura do Requerente"})
        EXPECT_TRUE(tem(frente, QString::fromUtf8(t))) << t;
    EXPECT_TRUE(tem(docs[0][1], QString::fromUtf8("2ª Via - Cliente")));
    for (const char* t : {"PRODUTO NUMERO 1", "PRODUTO NUMERO 2", "PRODUTO NUMERO 3"}) EXPECT_TRUE(tem(frente, QLatin1String(t))) << t;
    for (const char* t : {"PRODUTO NUMERO 4", "PRODUTO NUMERO 5"}) EXPECT_FALSE(tem(frente, QLatin1String(t))) << t;
    const QStringList& verso = docs[1][0];
    for (const char* t : {"RECEITA AGRONÔMICA - INFORMAÇÕES COMPLEMENTARES", "Nº da receita:", "br123456RA000057", "Vinculada à RRT nº :",
                          "PRIMEIROS SOCORROS", "AGRICULTOR, AGROTÓXICO É VENENO", "Estou ciente das recomendações contidas acima."})
        EXPECT_TRUE(tem(verso, QString::fromUtf8(t))) << t;

    // The five-line orientation at 4 points, the one-line observation at 6.
    std::vector<double> tamanhos;
    // Single-line boxes are skipped, leaving the orientation and observation of each product in
    // item order. Three printed products therefore give the pair 4, 6 three times.
    for (const auto& item : mostrados[0].pages[0].items)
        if (const auto* c = std::get_if<vk::report::TextBoxItem>(&item); c && !c->oneLine) tamanhos.push_back(c->font.pointSize);
    EXPECT_EQ(tamanhos, (std::vector<double>{4, 6, 4, 6, 4, 6}));
}

TEST_F(ReceitasImpressao, Model01WithoutTheSettingKeepsTheLayoutsOwnLinkAndOneDiagnosis)
{
    configura(QStringLiteral("01"));
    // A digits-only series keeps the number at plain 57, and four orientation lines are the most
    // that still print at 6 points.
    receita(1, QStringLiteral("12345"), 57, 7, 195, QStringLiteral("a\nb\nc\nd"));
    imprime(false);
    const auto docs = textos(QStringLiteral("receita_modelo01_sem_rrt"));
    ASSERT_EQ(docs.size(), 2);
    const QStringList& frente = docs[0][0];
    EXPECT_TRUE(tem(frente, QString::fromUtf8("Vinculada à TRT nº :")));
    EXPECT_TRUE(tem(docs[1][0], QString::fromUtf8("Vinculada à TRT nº :")));
    EXPECT_TRUE(tem(frente, QStringLiteral("5 ha")));
    EXPECT_FALSE(tem(frente, QStringLiteral("manchas nas folhas")));
    EXPECT_FALSE(tem(frente, QStringLiteral("RA000057")));
    EXPECT_EQ(mostrados[0].pages[0].items.size() > 0, true);
    // Both multi-line boxes of the product must have the normal size, the orientation being just
    // within the limit.
    for (const auto& item : mostrados[0].pages[0].items)
        if (const auto* c = std::get_if<vk::report::TextBoxItem>(&item); c && !c->oneLine) {
            EXPECT_EQ(c->font.pointSize, 6);
        }
}

TEST_F(ReceitasImpressao, TechnicianTitlesFollowTheProfession)
{
    configura(QStringLiteral("01"));
    receita(1, QStringLiteral("BR1"), 1, 7);
    const struct {
        const char *tipo, *profissao, *registro;
    } casos[] = {{"E", "Engenheiro Agronômo:", "CREA Nº:"}, {"T", "Técnico Agricola:", "CFTA Nº:"}, {"R", "Responsável Técnico:", "CFTA Nº:"}};
    for (const auto& c : casos) {
        sql(QStringLiteral("UPDATE TECNICOAGRICOLA SET TIP_PROF = :t"), {{QStringLiteral("t"), QLatin1String(c.tipo)}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        // Each pass adds a front and a back, so without clearing, the second pass would find four
        // documents instead of two.
        mostrados.clear();
        imprime();
        const auto docs = textos(QStringLiteral("receita_titulos"));
        ASSERT_EQ(docs.size(), 2);
        // The titles appear on both sides of the sheet, so the front's first copy and the back are
        // checked alike.
        for (const QStringList& pagina : {docs[0][0], docs[1][0]}) {
            EXPECT_TRUE(tem(pagina, QString::fromUtf8(c.profissao) + QStringLiteral(" JOAO AGRONOMO"))) << c.tipo;
            EXPECT_TRUE(tem(pagina, QString::fromUtf8(c.registro) + QStringLiteral(" RS-12345"))) << c.tipo;
        }
    }
}

TEST_F(ReceitasImpressao, Model02PrintsTheLetterheadInTwoCopiesWithoutAMissingLogoOrAnInactiveCustomer)
{
    configura(QStringLiteral("02"), QStringLiteral("/nao/existe/logo.bmp"));
    configGeral->Grava_Valor_Referencia(QStringLiteral("Rec_text_Art_trt"), QStringLiteral("RRT"));
    // Customer 8 is the inactive one. In this model the series 12345 is printed after the link
    // label, and the number 57 stands on its own.
    receita(2, QStringLiteral("12345"), 57, 8);
    imprime();
    const auto docs = textos(QStringLiteral("receita_modelo02"));
    // Unlike model 01 there is no separate back: one document holds both copies as its two pages.
    ASSERT_EQ(docs.size(), 1);
    ASSERT_EQ(docs[0].size(), 2);
    const QStringList& p = docs[0][0];
    for (const char* t : {"Loja Teste", "CNPJ: 12.345.678/0001-90", "Nº da Receita: 57", "Nº da Série: S-22", "Nota Fiscal: 881",
                          "Vinculada à RRT nº : 12345", "Requerente:", "PRODUTO NUMERO 2", "lavar equipamento", "obs linha", "Dosagem:",
                          "End: AV BRASIL 5", "1ª Via - Arquivo", "Ijui - RS 15 de Março de 2024."})
        EXPECT_TRUE(tem(p, QString::fromUtf8(t))) << t;
    EXPECT_TRUE(tem(docs[0][1], QString::fromUtf8("2ª Via - Cliente")));
    // The inactive customer's fields print empty.
    for (const char* t : {"FAZENDA PARADA", "ESTRADA VELHA", "AJURICABA"}) EXPECT_FALSE(tem(p, QLatin1String(t))) << t;
    // The logo path leads nowhere, and the page must still print, just without a picture item.
    for (const auto& item : mostrados[0].pages[0].items) EXPECT_FALSE(std::holds_alternative<vk::report::PictureItem>(item));

    // A readable logo prints; without the setting the layout's own link.
    const QString logo = QCoreApplication::applicationDirPath() + QStringLiteral("/logo_receita.png");
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(logo));
    // Only the configuration changes; prescription 40 from above is printed again.
    configura(QStringLiteral("02"), logo);
    // An empty value counts as no setting, so the label falls back to the layout's own, which is
    // ART in model 02 and TRT in model 01.
    configGeral->Grava_Valor_Referencia(QStringLiteral("Rec_text_Art_trt"), QString());
    mostrados.clear();
    imprime();
    ASSERT_EQ(mostrados.size(), 1u);
    int figuras = 0;
    // Adds 1 for each picture item, so the check below fails on a repeated logo as well as on a
    // missing one.
    for (const auto& item : mostrados[0].pages[0].items) figuras += std::holds_alternative<vk::report::PictureItem>(item);
    EXPECT_EQ(figuras, 1);
    EXPECT_TRUE(tem(textos(QStringLiteral("receita_modelo02_logo"))[0][0], QString::fromUtf8("Vinculada à ART nº : 12345")));
}

TEST_F(ReceitasImpressao, OtherModelsPrintNothingAndNoDataPrintsTheFixedTexts)
{
    configura(QStringLiteral("00"));
    receita(1, QStringLiteral("BR1"), 1, 7);
    imprime();
    // Since nothing was collected here, the second print below needs no clearing first.
    EXPECT_TRUE(mostrados.empty());

    // A prescription whose products have no prescription data: the fixed texts only.
    sql(QStringLiteral("DELETE FROM RECEITUARIO"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    configura(QStringLiteral("01"));
    imprime();
    const auto docs = textos(QStringLiteral("receita_sem_dados"));
    ASSERT_EQ(docs.size(), 2);
    EXPECT_TRUE(tem(docs[0][0], QString::fromUtf8("RECOMENDAÇÕES TÉCNICAS")));
    EXPECT_FALSE(tem(docs[0][0], QStringLiteral("SITIO BOA VISTA")));
    EXPECT_FALSE(tem(docs[0][0], QStringLiteral("PRODUTO NUMERO 1")));
}

TEST_F(ReceitasImpressao, TheListsPrintButtonPrintsTheCurrentPrescription)
{
    configura(QStringLiteral("02"));
    receita(1, QStringLiteral("BR1"), 1, 7);
    // The form reaches printing through this static hook, so it must be set before the button is
    // clicked.
    TfrmReceituarioCad_Receitas_v2::imprimeReceita = &vk::agro::ImprimirReceita;
    {
        TfrmReceituarioCad_Receitas_v2 lista(contexto());
        lista.FormActivate();
        EXPECT_TRUE(lista.btnImprimir->isEnabled());
        lista.btnImprimirClick();
    }
    // Being static, the hook would otherwise stay set for the tests that run afterwards in the
    // same process.
    TfrmReceituarioCad_Receitas_v2::imprimeReceita = {};
    // One document is the mark of model 02, so a single click printed exactly once.
    ASSERT_EQ(mostrados.size(), 1u);
    EXPECT_TRUE(tem(textos(QStringLiteral("receita_lista"))[0][0], QStringLiteral("PRODUTO NUMERO 1")));
}

} // namespace
