// The labels of a service order, against the rows written by hand: two blank positions and three
// labels (five rows, the blanks empty, in the order written), no label, a second job replacing
// only its own workstation's rows (product labels and another workstation's job stay), the sheet
// with ten positions, and the counts refused when not a whole number from 0.
#include "OrdemFixture.h"

#include <data/dtmReceber.h>
#include <platform/report/PageRenderer.h>
#include <service/rules/EtiquetasOS.h>
#include <service/frmEtiquetasOS.h>
#include <tests/support/ScriptedDialogs.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace vk::os;

// Adds order 12 of customer 7 to the seeded databases, written by plain SQL rather than through
// grava, so that the label tests depend on known column values and not on the order rules. Two
// label rows that belong to other jobs are there to show what a new job must leave alone.
class EtiquetasOrdem : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        rec(QStringLiteral("UPDATE CLIENTES SET FONE1 = '(54) 3311-2233' WHERE CODIGO = 7"));
        // The phone is committed through receber and the order through aplicativo further down;
        // each module needs its own commit.
        ASSERT_TRUE(receber->dtmReceberCommit());
        // Three lines of text, the second 19 + 80 = 99 characters long: the label is expected to
        // take the first line whole, cut the second at 70 and drop the third.
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, STATUS_ORD, NRO_SERIE, DES_SER) VALUES (12, 7, '2026-12-01', 1, "
                           "'SN-778', :s)"),
            {{QStringLiteral("s"), QStringLiteral("NAO LIGA, FONTE QUEIMADA\r\nTROCAR CAPACITORES ") + QString(80, QLatin1Char('X')) +
                                       QStringLiteral("\r\nTERCEIRA LINHA")}});
        // A product label of the queue and another workstation's job.
        sql(QStringLiteral("INSERT INTO ETIQUETAMRG (LINHA1, CT_LIN) VALUES ('PRODUTO 1', 1)"));
        // Unlike the row above, this one names a workstation. The first test finds both with IS
        // DISTINCT FROM, which counts NULL as different where <> would skip it.
        sql(QStringLiteral("INSERT INTO ETIQUETAMRG (LINHA1, CT_LIN, ESTACAO_OS) VALUES ('OUTRA', 1, 'CAIXA2')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        // The dialogs come from the fixture's uteis, so a context made here must not be used after
        // fechaBiblioteca.
        c.dialogos = uteis.get();
        return c;
    }
    static QString texto(const EtiquetaOS& e)
    {
        // One string for each label, so that a mismatch shows all its lines; an empty line still
        // leaves its place between the bars.
        QStringList l;
        for (const QString& s : e.linhas) l << s;
        return l.join(QLatin1Char('|'));
    }
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(EtiquetasOrdem, BlanksThenLabelsInTheOrderWritten)
{
    // A blank position is stored with this placeholder text rather than as an empty row.
    const QString branca = QStringLiteral("0|0000|em Branco|0|0|0");
    const QString etiqueta = QStringLiteral("12 - 01/12/2026|JOAO DA SILVA|(54) 3311-2233|SN-778|NAO LIGA, FONTE QUEIMADA|") +
                             (QStringLiteral("TROCAR CAPACITORES ") + QString(80, QLatin1Char('X'))).left(70);
    // The cases run on each other's rows: the second must shrink five rows to one, which fails if
    // an earlier job is added to instead of replaced.
    struct {
        int brancos, quantidade;
        QStringList esperado;
    } casos[] = {
        {2, 3, {branca, branca, etiqueta, etiqueta, etiqueta}},
        {1, 0, {branca}},
        {0, 1, {etiqueta}},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(gravaEtiquetasOS(contexto(), QStringLiteral("BALCAO1"), c.brancos, c.quantidade, etiquetaDaOrdem(*aplicativo, *receber, 12)));
        QStringList lidas;
        for (const EtiquetaOS& e : etiquetasDaEstacao(*aplicativo, QStringLiteral("BALCAO1"))) lidas << texto(e);
        EXPECT_EQ(lidas, c.esperado) << c.brancos << " " << c.quantidade;
        // Only this workstation's earlier job was replaced.
        EXPECT_EQ(linhas(QStringLiteral("SELECT LINHA1 FROM ETIQUETAMRG WHERE ESTACAO_OS IS DISTINCT FROM 'BALCAO1' ORDER BY LINHA1")),
                  (QStringList{"OUTRA", "PRODUTO 1"}));
    }
    // Written in order: CT_LIN 1..n.
    ASSERT_TRUE(gravaEtiquetasOS(contexto(), QStringLiteral("BALCAO1"), 2, 3, etiquetaDaOrdem(*aplicativo, *receber, 12)));
    // Reads the table directly, so the numbering is checked apart from etiquetasDaEstacao: the
    // blanks take 1 and 2, and the labels go on from 3 to 5 without restarting.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CT_LIN, LINHA3 FROM ETIQUETAMRG WHERE ESTACAO_OS = 'BALCAO1' ORDER BY CT_LIN")),
              (QStringList{"1|em Branco", "2|em Branco", "3|(54) 3311-2233", "4|(54) 3311-2233", "5|(54) 3311-2233"}));
    // A customer without a phone: the column is not written and reads empty.
    rec(QStringLiteral("UPDATE CLIENTES SET FONE1 = '' WHERE CODIGO = 7"));
    // Committed before etiquetaDaOrdem reads the customer again through receber.
    ASSERT_TRUE(receber->dtmReceberCommit());
    ASSERT_TRUE(gravaEtiquetasOS(contexto(), QStringLiteral("BALCAO1"), 0, 1, etiquetaDaOrdem(*aplicativo, *receber, 12)));
    // The empty phone must be stored as NULL, not as an empty string.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAMRG WHERE ESTACAO_OS = 'BALCAO1' AND LINHA3 IS NULL")).toInt(), 1);
}

TEST_F(EtiquetasOrdem, TheSheetKeepsBlankPositionsEmpty)
{
    QList<EtiquetaOS> rows{etiquetaBranca(), etiquetaBranca()};
    // Two blanks and nine labels make eleven positions. The rows are built in memory, so this test
    // writes nothing to the label table.
    for (int i = 0; i < 9; ++i) rows << etiquetaDaOrdem(*aplicativo, *receber, 12);
    const vk::report::Document d = folhaEtiquetasOS(rows, QImage());
    ASSERT_EQ(d.pageCount(), 2); // eleven positions: ten a sheet
    // Collects only the text boxes of a page; items of other kinds are skipped.
    auto textos = [&d](int pagina) {
        QStringList t;
        for (const auto& item : d.pages[pagina].items)
            if (const auto* b = std::get_if<vk::report::TextBoxItem>(&item)) t << b->text;
        return t;
    };
    const QStringList primeira = textos(0);
    // The caption appears once in each printed label, so counting it counts labels: 10 positions
    // less 2 blanks leave 8, and the ninth label falls on the second sheet.
    EXPECT_EQ(primeira.count(QStringLiteral("OS - Data:")), 8); // two positions left empty
    EXPECT_EQ(primeira.count(QStringLiteral("12 - 01/12/2026")), 8);
    EXPECT_TRUE(primeira.contains(QStringLiteral("G: (  ) AP: (  ) BACKUP: (  )  LU: (  )  FA: (  )  PRONTO: (  )")));
    EXPECT_TRUE(primeira.contains(QStringLiteral("CABO: (  ) CARREGADOR: (  ) MALETA: (  )  RETIRA: (   )")));
    EXPECT_EQ(textos(1).count(QStringLiteral("OS - Data:")), 1);
    // The first label sits in the third position: left column, second row.
    for (const auto& item : d.pages[0].items)
        if (const auto* b = std::get_if<vk::report::TextBoxItem>(&item); b && b->text == QLatin1String("OS - Data:")) {
            // The two blanks fill the first row, so the 55 enters once and the top comes to 68.
            // Only the first caption found is measured, and the count of 8 above ensures that
            // there is one.
            EXPECT_DOUBLE_EQ(b->rectMm.left(), 10 + 24);
            EXPECT_DOUBLE_EQ(b->rectMm.top(), 10 + 55 + 3);
            break;
        }
    EXPECT_EQ(folhaEtiquetasOS({}, QImage()).pageCount(), 1); // no label: an empty sheet
}

TEST_F(EtiquetasOrdem, TheDialogRefusesBadCountsAndPreviewsTheJob)
{
    TfrmEtiquetasOS f(ctx(), 12);
    // Fixed here so that the counts below can select this job's rows by name.
    f.estacao = QStringLiteral("BALCAO1");
    QList<vk::report::Document> folhas;
    // Takes the place of the preview: the sheet is kept for the checks below, and an empty list
    // proves that a refused job showed nothing.
    f.mostraFolha = [&folhas](const vk::report::Document& d) { folhas << d; };
    f.show();
    EXPECT_EQ(f.edtQuantidade->text(), QStringLiteral("1"));
    EXPECT_EQ(f.edtBrancos->text(), QStringLiteral("0"));
    struct {
        QLineEdit* campo;
        const char* texto;
    } ruins[] = {{f.edtQuantidade, "abc"}, {f.edtQuantidade, "-1"}, {f.edtQuantidade, "1,5"}, {f.edtQuantidade, ""},
                 {f.edtBrancos, "x"},      {f.edtBrancos, "-2"},      {f.edtBrancos, "2.0"}};
    for (const auto& r : ruins) {
        // Both fields get good values first, so each round has exactly one bad field and nothing
        // is left over from the round before.
        f.edtQuantidade->setText(QStringLiteral("3"));
        f.edtBrancos->setText(QStringLiteral("2"));
        r.campo->setText(QLatin1String(r.texto));
        // The answer is queued before the click, because the message is raised inside
        // BtnImprimirClick.
        dialogs.expect(QString::fromUtf8("Valor inválido.")).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(f.BtnImprimirClick()) << r.texto;
        EXPECT_EQ(r.campo->text(), QLatin1String(r.texto)); // kept
        // A refusal must come before any write, so the table still has no row of this workstation.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAMRG WHERE ESTACAO_OS = 'BALCAO1'")).toInt(), 0) << r.texto;
    }
    EXPECT_TRUE(folhas.isEmpty());
    f.edtQuantidade->setText(QStringLiteral("3"));
    f.edtBrancos->setText(QStringLiteral("2"));
    ASSERT_TRUE(f.BtnImprimirClick());
    ASSERT_EQ(folhas.size(), 1);
    // 2 blanks and 3 labels, the same sum as in the stored rows of the first test.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAMRG WHERE ESTACAO_OS = 'BALCAO1'")).toInt(), 5);
    // After a printed job both counts go to 0, not back to the 1 and 0 the window opened with.
    EXPECT_EQ(f.edtQuantidade->text(), QStringLiteral("0"));
    EXPECT_EQ(f.edtBrancos->text(), QStringLiteral("0"));
    const QImage pagina = vk::report::pageImage(folhas.first(), 0, 1.0);
    // The path is relative to the working directory, and save does not create folders; mkpath also
    // succeeds when the folder already exists.
    QDir().mkpath(QStringLiteral("janelas_1366x768"));
    EXPECT_TRUE(pagina.save(QStringLiteral("janelas_1366x768/EtiquetasOS_folha.png")));
    // Every queued message was really shown, one for each bad value.
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
