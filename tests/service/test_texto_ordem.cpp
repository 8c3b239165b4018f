// The authorization text model in 135 columns, line by line as written by hand from its column
// table: the workshop on a full sheet whose services run onto a second page (the header
// repeated with the continuation title), the assistance kind on a half sheet.
#include "OrdemFixture.h"

#include <core/frmRdp.h>
#include <service/TextoOrdem.h>
#include <service/frmOrdemServico_v2_Print.h>
#include <tests/support/ScriptedDialogs.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace vk::os;

// Builds an expected line by placing texts at columns counted from 1, the way the column tables
// give them. paginas() uses the same type to rebuild the printed lines, so both sides of a
// comparison follow the same overlap rule: the later text wins.
struct Linha {
    QString t;
    // Pads the line up to the end of the text if it is shorter, then overwrites in place. On an
    // empty line, e(35, "Fone") first grows it to 34 + 4 = 38 characters and then writes at index
    // 34. The column must be 1 or more; returning the object allows chaining.
    Linha& e(int coluna, const QString& texto)
    {
        if (t.size() < coluna - 1 + texto.size()) t = t.leftJustified(coluna - 1 + texto.size(), QLatin1Char(' '));
        t.replace(coluna - 1, texto.size(), texto);
        return *this;
    }
    // Lets a chain of e() calls stand where a QString is expected, as in the lists of expected
    // lines.
    operator QString() const { return t; }
};

// Gives each test its own print document and a reader that turns it back into lines of text. The
// document is also published through the global frmRdp, which is how the print window reaches it;
// a test that wants another document points the global there and back again.
class TextoOrdem : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        // Tests that print through the window pass no document, so the window's output reaches rdp
        // only by way of this global.
        frmRdp = &rdp;
    }
    void TearDown() override
    {
        // Cleared while rdp still exists: it is a member of the fixture, and the global would
        // otherwise outlive it.
        frmRdp = nullptr;
        OrdemFixture::TearDown();
    }
    // The pages as text, each text at its grid column on its line; index 0 for line 1.
    QList<QStringList> paginas(int linhas, const TfrmRdp* de = nullptr)
    {
        // Without an argument the fixture's own document is read; tests that print several models
        // pass the one they mean.
        const vk::report::Document& d = (de ? *de : rdp).documento();
        QList<QStringList> p;
        for (const vk::report::Page& pagina : d.pages) {
            QStringList l(linhas);
            for (const auto& item : pagina.items) {
                const auto* t = std::get_if<vk::report::TextItem>(&item);
                if (!t || t->line < 1 || t->line > linhas) continue;
                // Inches from the left edge times characters per inch gives a position counted
                // from 0, hence the + 1: at 10 characters per inch, a text 2 inches in starts at
                // column 21. Rounding absorbs the small differences of positions that were
                // converted from another grid.
                const int coluna = qRound(vk::report::Document::gridLeftInch(*t) * d.grid.cpi) + 1;
                Linha x{l[t->line - 1]};
                // A text starting left of the grid is moved to column 1, the lowest column that
                // e() can take.
                x.e(qMax(1, coluna), t->text);
                l[t->line - 1] = x.t;
            }
            // Trailing blanks are dropped, so expected lines need no padding. An expected text
            // that itself ends in a blank has to be trimmed before it is compared.
            for (QString& linha : l)
                while (linha.endsWith(QLatin1Char(' '))) linha.chop(1);
            p << l;
        }
        return p;
    }
    // Receipt data made without the database: one customer, one order and the given number of
    // services, written one per line in DES_SER. With 0 services DES_SER still holds a line break,
    // which is why the order tests replace it with an empty string. The fields for both kinds are
    // filled; d.mecanica decides which of them are printed, and left alone it gives the workshop
    // kind.
    static DadosRecibo dados(int servicos)
    {
        DadosRecibo d;
        QStringList s;
        for (int i = 1; i <= servicos; ++i) s << QStringLiteral("SERVICO %1").arg(i);
        d.ordem = {{QStringLiteral("COD_ORD"), 125}, {QStringLiteral("DES_ORD"), QStringLiteral("REVISAO")},
                   {QStringLiteral("COD_FICHA"), QStringLiteral("F9")}, {QStringLiteral("DATA_ORD"), QDate(2026, 3, 10)},
                   {QStringLiteral("HORA_ABE"), QStringLiteral("08:15")}, {QStringLiteral("NOM_VEI"), QStringLiteral("GOL 1.0")},
                   {QStringLiteral("PLA_VEI"), QStringLiteral("ABC1D23")}, {QStringLiteral("KM_VEI"), QStringLiteral("45000")},
                   {QStringLiteral("FROTA_VEI"), QStringLiteral("7")}, {QStringLiteral("MARCA"), QStringLiteral("MARCA X")},
                   {QStringLiteral("MODELO"), QStringLiteral("M1")}, {QStringLiteral("NRO_SERIE"), QStringLiteral("S-77")},
                   {QStringLiteral("DES_SER"), s.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")}};
        d.cliente = {{QStringLiteral("CODIGO"), 50}, {QStringLiteral("NOME"), QStringLiteral("JOSE DA SILVA")},
                     {QStringLiteral("ENDERECO"), QStringLiteral("RUA B 5")}, {QStringLiteral("BAIRRO"), QStringLiteral("CENTRO")},
                     {QStringLiteral("CIDADE"), QStringLiteral("IJUI")}, {QStringLiteral("FONE1"), QStringLiteral("3332-0000")},
                     {QStringLiteral("CELULAR"), QStringLiteral("99999-0000")}};
        // Longer than the space the models leave for it, so the assistance tests can check where
        // it is cut.
        d.revendedor = QStringLiteral("LOJA DE ELETRONICOS DO CENTRO LTDA");
        d.notaCompra = QStringLiteral("4455");
        d.dataCompra = QStringLiteral("05/01/2026");
        return d;
    }
    TfrmRdp rdp;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(TextoOrdem, TheWorkshopAuthorizationRunsOntoASecondPageWithTheHeaderAgain)
{
    dialogs.reject(); // the preview
    // The third argument selects the half sheet; false prints on 66 lines.
    imprimeAutorizacaoTexto(rdp, dados(60), false, QDate(2026, 3, 11));
    const QList<QStringList> p = paginas(66);
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("A U T O R I Z A C A O   D O   M E C A N I C O"))) << p[0][0].toStdString();
    QStringList esperado{
        Linha().e(1, QStringLiteral("Ordem: 125 - REVISAO")).e(62, QStringLiteral("Ficha: F9")),
        QStringLiteral("Cliente: 50 - JOSE DA SILVA"),
        QStringLiteral("Endereco: RUA B 5 - CENTRO"),
        Linha().e(1, QStringLiteral("Cidade: IJUI")).e(35, QStringLiteral("Fone: 3332-0000-99999-0000")).e(60, QStringLiteral("Data: 10/03/2026 / 08:15")),
        Linha().e(1, QString::fromUtf8("Veículo: GOL 1.0")).e(30, QStringLiteral("Placa: ABC1D23")).e(47, QStringLiteral("Km: 45000")).e(61, QStringLiteral("Frota: 7")),
        QString(),
        QStringLiteral("  Servicos a fazer"), // direct texts: column 5 of 135 on the 80-column grid
        QStringLiteral("  ----------------"),
    };
    // 51 of the 60 services fit on this page, which leaves 9 for the second.
    for (int i = 1; i <= 51; ++i) esperado << QStringLiteral("SERVICO %1").arg(i); // lines 12 to 62
    esperado << QString(135, QLatin1Char('-'));                                       // the closing rule
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(p[0][3 + i], esperado[i]) << "line " << 4 + i;
    // The second page: the continuation title, the rest from line 4.
    EXPECT_TRUE(p[1][0].contains(QStringLiteral("A U T O R I Z A C A O  D O  M E C A N I C O"))) << p[1][0].toStdString();
    for (int i = 52; i <= 60; ++i) EXPECT_EQ(p[1][i - 49], QStringLiteral("SERVICO %1").arg(i)) << "line " << i - 48;
    EXPECT_EQ(p[1][12], QString());
}

TEST_F(TextoOrdem, TheTechniciansAuthorizationOnAHalfSheet)
{
    DadosRecibo d = dados(20);
    d.mecanica = false;
    // Without file card and opening date their labels must vanish as well: the expected order line
    // has no "Ficha:" and the city line no "Data:".
    d.ordem.remove(QStringLiteral("COD_FICHA"));
    d.ordem.remove(QStringLiteral("DATA_ORD"));
    dialogs.reject();
    imprimeAutorizacaoTexto(rdp, d, true, QDate(2026, 3, 11));
    const QList<QStringList> p = paginas(33);
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("A U T O R I Z A C A O   D O   T E C N I C O"))) << p[0][0].toStdString();
    QStringList esperado{
        QStringLiteral("Ordem: 125 - REVISAO"),
        QStringLiteral("Cliente: 50 - JOSE DA SILVA"),
        QStringLiteral("Endereco: RUA B 5 - CENTRO"),
        Linha().e(1, QStringLiteral("Cidade: IJUI")).e(35, QStringLiteral("Fone: 3332-0000-99999-0000")),
        Linha().e(1, QStringLiteral("Produto: GOL 1.0")).e(30, QStringLiteral("Marca: MARCA X")).e(47, QStringLiteral("Modelo: M1")).e(61, QString::fromUtf8("N. série: S-77")),
        Linha().e(1, QStringLiteral("Revendedor: LOJA DE ELETRONICO")).e(50, QStringLiteral("Nota: 4455")).e(65, QStringLiteral("Compra: 05/01/2026")),
        QString(),
        QStringLiteral("  Servicos a fazer"), // direct texts: column 5 of 135 on the 80-column grid
        QStringLiteral("  ----------------"),
    };
    for (int i = 1; i <= 17; ++i) esperado << QStringLiteral("SERVICO %1").arg(i); // lines 13 to 29
    for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(p[0][3 + i], esperado[i]) << "line " << 4 + i;
    EXPECT_TRUE(p[1][0].contains(QStringLiteral("A U T O R I Z A C A O  D O  T E C N I C O"))) << p[1][0].toStdString();
    // 17 services fit on the first half sheet, so three remain; the fourth element checks that
    // nothing follows them.
    EXPECT_EQ(p[1].mid(3, 4), (QStringList{QStringLiteral("SERVICO 18"), QStringLiteral("SERVICO 19"), QStringLiteral("SERVICO 20"), QString()}));
}

TEST_F(TextoOrdem, ThePrintWindowPrintsTheAuthorizationOfTheStoredOrder)
{
    ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("MECANICA"));
    // This setting chooses the family of print models, and the window reads it, so it is stored
    // before the window is built.
    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO TEXTO"));
    vk::os::Ordem o = novaOrdem(3, 2, {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
    // Typed as two lines, which must come out as two separate lines of services.
    o.cab.servicos = QStringLiteral("TROCAR FILTRO\r\nALINHAR");
    ASSERT_TRUE(grava(o));
    Contexto c = contexto();
    // The context receives bare pointers; the fixture keeps ownership, so the window must not
    // outlive it.
    c.dialogos = uteis.get();
    c.funcoes = funcoes.get();
    TFrmOrdemServico_v2_Print w(c);
    // The order is chosen before the window is shown; the print button then works on that order.
    w.Seleciona_Os(3);
    w.show();
    w.modeloAutorizacao->setChecked(true);
    w.chkMeiaFolha->setChecked(true);
    dialogs.reject();
    w.btnPrint->click();
    const QList<QStringList> p = paginas(33);
    ASSERT_EQ(p.size(), 1);
    // Customer data come from the database here, unlike in the tests that call the print functions
    // directly.
    EXPECT_EQ(p[0][4], QStringLiteral("Cliente: 7 - JOAO DA SILVA"));
    EXPECT_EQ(p[0].mid(11, 3), (QStringList{QStringLiteral("TROCAR FILTRO"), QStringLiteral("ALINHAR"), QString()}));
    // The order in 135 columns: its stored product line and the total from it.
    TfrmRdp ordem;
    // A separate document for each print keeps the pages apart. The window itself stays the same
    // and prints wherever the global points.
    frmRdp = &ordem;
    w.modeloOrdem->setChecked(true);
    w.chkMeiaFolha->setChecked(false);
    dialogs.reject();
    w.btnPrint->click();
    // Restored before the ASSERTs that follow: a failed one leaves the function, and the global
    // would then point to a local document already destroyed.
    frmRdp = &rdp;
    const QList<QStringList> q = paginas(66, &ordem);
    ASSERT_EQ(q.size(), 1);
    EXPECT_TRUE(q[0][0].contains(QStringLiteral("O R D E M  D E  S E R V I C O"))) << q[0][0].toStdString();
    // One unit at 10,00, dated with the order's day.
    EXPECT_EQ(q[0][9], Linha().e(1, QStringLiteral("1")).e(21, QStringLiteral("Produto 1")).e(74, QStringLiteral("01/12/2026")).e(92, QStringLiteral("1,00"))
                            .e(116, QStringLiteral("10,00")).e(131, QStringLiteral("10,00")).t);
    EXPECT_TRUE(q[0][13].endsWith(QStringLiteral("Total Final:                  R$ 10,00"))) << q[0][13].toStdString();
    // The 95-column order.
    TfrmRdp ordem95;
    frmRdp = &ordem95;
    w.ModeloOrdem95->setChecked(true);
    dialogs.reject();
    w.btnPrint->click();
    frmRdp = &rdp;
    const QList<QStringList> q95 = paginas(66, &ordem95);
    ASSERT_EQ(q95.size(), 1);
    EXPECT_EQ(q95[0][10], Linha().e(1, QStringLiteral("1")).e(20, QStringLiteral("Produto 1")).e(54, QStringLiteral("01/12/2026")).e(64, QStringLiteral("1,00"))
                              .e(76, QStringLiteral("10,00")).e(91, QStringLiteral("10,00")).t);
    // The preprinted form 01 of the same order: its number at column 12 of line 6.
    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO FORM MOD 01"));
    {
        // A new window is needed because the model choice follows the setting when a window opens;
        // the ASSERT below checks that form 01 came up selected without a click.
        TFrmOrdemServico_v2_Print f(c);
        f.Seleciona_Os(3);
        f.show();
        ASSERT_TRUE(f.ModeloOrdem01->isChecked());
        TfrmRdp form;
        frmRdp = &form;
        dialogs.reject();
        f.btnPrint->click();
        frmRdp = &rdp;
        const QList<QStringList> q01 = paginas(33, &form);
        ASSERT_EQ(q01.size(), 1);
        EXPECT_EQ(q01[0][5], Linha().e(12, QStringLiteral("3 - REVISAO")).e(105, QStringLiteral("01/12/2026")).t);
        f.btnVoltar->click();
    }
    w.btnVoltar->click();
}

// A workshop order in 135 columns: header, a product, an extra line, a service, totals from
// the lines (not the stored ones), a surcharge, the payment on credit, instalments, the
// signature lines.
TEST_F(TextoOrdem, TheWorkshopOrderIn135ColumnsFromItsColumnTable)
{
    DadosRecibo d = dados(0);
    // An empty text leaves out the block of requested services, so the products follow the header
    // directly.
    d.ordem.insert(QStringLiteral("DES_SER"), QString());
    // A positive value is a surcharge and is added to the final total; the tests with -4 cover the
    // discount.
    d.ordem.insert(QStringLiteral("DESC_ACRE"), QStringLiteral("2.5"));
    // With this number present the payment line reads VENDA A PRAZO. The quotation test leaves it
    // out and expects no payment text.
    d.ordem.insert(QStringLiteral("NRO_TIT"), QStringLiteral("T125"));
    // A deliberately wrong stored total: were it used, the last line would show 999,00 instead of
    // the sum of the lines.
    d.ordem.insert(QStringLiteral("TOT_ORD"), QStringLiteral("999"));
    d.cliente.insert(QStringLiteral("CPF"), QStringLiteral("123.456.789-09"));
    d.cliente.insert(QStringLiteral("CEP"), QStringLiteral("98700-000"));
    d.cliente.insert(QStringLiteral("UF"), QStringLiteral("RS"));
    d.recebeu = QStringLiteral("CARLOS");
    d.concluiu = QStringLiteral("PEDRO");
    // Maps the employee code in COD_MEC to a name, so product and service lines with code 4 show
    // ANTONIO PEREIRA, cut to the width of their column.
    d.nomes = {{4, QStringLiteral("ANTONIO PEREIRA")}};
    d.descricaoAcrescimo = QString::fromUtf8("Acréscimo/Desconto: ");
    d.produtos = {{{QStringLiteral("COD_MER"), 1}, {QStringLiteral("COD_BAR"), QStringLiteral("7891234567895")},
                   {QStringLiteral("NOM_MER"), QStringLiteral("FILTRO DE OLEO")}, {QStringLiteral("COMPL_MERCA"), QStringLiteral("FRAM")},
                   {QStringLiteral("COD_NCM"), QStringLiteral("84212300")}, {QStringLiteral("COD_MEC"), 4},
                   {QStringLiteral("DATA_LAN"), QDate(2026, 3, 10)}, {QStringLiteral("QTD_ORD"), QStringLiteral("3")},
                   {QStringLiteral("UNI_MER"), QStringLiteral("UN")}, {QStringLiteral("VLR_UNI"), QStringLiteral("33.333")},
                   {QStringLiteral("SUB_TOTAL"), QStringLiteral("99.999")}}};
    // The service is listed before the extra on purpose: on the page the extras come first, so the
    // printing must group by TIP_SER and not follow the list.
    d.servicos = {{{QStringLiteral("TIP_SER"), 1}, {QStringLiteral("DES_SER"), QStringLiteral("TROCA DE OLEO")}, {QStringLiteral("COD_MEC"), 4},
                   {QStringLiteral("SUB_TOT"), QStringLiteral("1250")}},
                  {{QStringLiteral("TIP_SER"), 2}, {QStringLiteral("DES_SER"), QStringLiteral("ESTOPA")}, {QStringLiteral("DATA_LAN"), QDate(2026, 3, 10)},
                   {QStringLiteral("QTD_SER"), QStringLiteral("1.5")}, {QStringLiteral("UNI_SER"), QStringLiteral("KG")},
                   {QStringLiteral("VLR_UNI"), QStringLiteral("2")}, {QStringLiteral("SUB_TOT"), QStringLiteral("3")}}};
    // Five instalments, one more than fits on a line of this model, so the fifth must start a
    // second line.
    QList<Parcela> parcelas;
    for (int i = 1; i <= 5; ++i) parcelas << Parcela{i, QDate(2026, 4, 10).addMonths(i - 1), vk::Decimal::parse(QStringLiteral("270.60"))};
    dialogs.reject();
    imprimeOrdemTexto135(rdp, d, OpcoesTexto{}, parcelas, Entrada{}, QDate(2026, 3, 11));
    const QList<QStringList> p = paginas(66);
    ASSERT_EQ(p.size(), 1);
    // The expected texts hold accented letters as UTF-8 bytes, so they have to be decoded as
    // UTF-8; read as Latin-1, each such letter would become two characters and shift the columns
    // after it.
    const auto R = [](const char* v) { return QString::fromUtf8(v); };
    // Line number, then the line as the column table places it. Direct texts sit on the
    // 80-column grid of the page: column 10 of 135 at 6, 35 at 21, 95 at 56, 5 at 3.
    const QList<std::pair<int, QString>> esperado{
        {4, Linha().e(1, R("Ordem: 125 - REVISAO")).e(105, R("Data: 10/03/2026 / 08:15"))},
        {5, Linha().e(105, R("Ficha: F9"))},
        {6, Linha().e(1, R("Cliente: 50 - JOSE DA SILVA")).e(50, R("CPF: 123.456.789-09")).e(80, R("Telefone: 3332-0000")).e(100, R(" - 99999-0000"))
                .e(117, R("Cep: 98700-000"))},
        {7, Linha().e(1, R("Endereço: RUA B 5")).e(52, R("Bairro: CENTRO")).e(90, R("Cidade: IJUI RS"))},
        {8, Linha().e(1, R("Veículo: GOL 1.0")).e(45, R("Placa: ABC1D23")).e(65, R("Km: 45000")).e(85, R("Frota: 7"))},
        {9, Linha().e(1, R("Quem recebeu: CARLOS")).e(75, R("Quem concluiu: PEDRO"))},
        // 33.333 and 99.999 read as 33,33 and 100,00; the employee fitted to 10.
        {11, Linha().e(1, R("1")).e(7, R("7891234567895")).e(21, R("FILTRO DE OLEO FRAM")).e(52, R("84212300")).e(62, R("ANTONIO PE"))
                 .e(74, R("10/03/2026")).e(92, R("3,00")).e(98, R("UN")).e(116, R("33,33")).e(130, R("100,00"))},
        {12, Linha().e(6, R("Produtos diversos") + QString(106, QLatin1Char('-')))},
        {13, Linha().e(15, R("ESTOPA")).e(73, R("10/03/2026")).e(89, R("1,50")).e(94, R("KG")).e(109, R("2,00")).e(132, R("3,00"))},
        {14, Linha().e(21, R("Descrição do serviço") + QString(81, QLatin1Char('-')))},
        {15, Linha().e(40, R("TROCA DE OLEO")).e(90, R("ANTONIO PE")).e(128, R("1.250,00"))},
        {16, QString(135, QLatin1Char('-'))},
        {17, Linha().e(92, R("Total de produtos: ")).e(127, R("R$ 100,00"))},
        {18, Linha().e(92, R("Total de diversos: ")).e(129, R("R$ 3,00"))},
        {19, Linha().e(92, R("Total de serviços: ")).e(125, R("R$ 1.250,00"))},
        {20, Linha().e(56, QString(40, QLatin1Char('-')))},
        // The final total from the lines: 100,00 + 3,00 + 1.250,00 + 2,50 (the stored 999 unused).
        {21, Linha().e(1, R("Forma de pagamento: VENDA A PRAZO")).e(56, R("Acréscimo/Desconto: ")).e(84, R("R$ 2,50")).e(98, R("Total Final: "))
                 .e(125, R("R$ 1.355,50"))},
        {22, Linha().e(3, R("Parcelamento"))},
        {23, Linha().e(3, R("1    10/04/2026   R$ 270,60     2    10/05/2026   R$ 270,60     3    10/06/2026   R$ 270,60     4    10/07/2026   R$ 270,60"))},
        {24, Linha().e(3, R("5    10/08/2026   R$ 270,60"))},
        {59, QString(135, QLatin1Char('-'))},
        {61, Linha().e(5, QString(45, QLatin1Char('-'))).e(86, QString(45, QLatin1Char('-')))},
        {62, Linha().e(5, R("JOSE DA SILVA")).e(88, R("VENDEDOR"))},
    };
    // Remembers which lines were compared, so that the loop below can require the rest of the page
    // to be empty.
    QList<int> escritas;
    for (const auto& [n, l] : esperado) {
        EXPECT_EQ(p[0][n - 1], l) << "line " << n;
        escritas << n;
    }
    for (int n = 4; n <= 66; ++n)
        if (!escritas.contains(n) && n != 10) EXPECT_EQ(p[0][n - 1], QString()) << "line " << n;
}

// A quotation without lines: no block titles, the final total is the surcharge alone, the
// validity date on the signature line; on a half sheet whose body reaches line 27 the
// signature block goes to a new page, never over the body's text.
TEST_F(TextoOrdem, AQuotationWithoutLinesAndAHalfSheetWhoseBodyReachesTheSignatures)
{
    DadosRecibo d = dados(0);
    d.ordem.insert(QStringLiteral("DES_SER"), QString());
    // A discount with no lines to take it from: the final total is 0 - 4 = -4,00, while the
    // discount itself is printed without its sign as 4,00.
    d.ordem.insert(QStringLiteral("DESC_ACRE"), QStringLiteral("-4"));
    // The validity date printed beside the signature; the full order of the test above has no such
    // date and expects a second signature line in its place.
    d.ordem.insert(QStringLiteral("DATA_VENC"), QDate(2026, 3, 20));
    d.descricaoAcrescimo = QString::fromUtf8("Acréscimo/Desconto: ");
    OpcoesTexto op;
    op.orcamento = true;
    dialogs.reject();
    imprimeOrdemTexto135(rdp, d, op, {}, Entrada{}, QDate(2026, 3, 11));
    QList<QStringList> p = paginas(66);
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("O R C A M E N T O"))) << p[0][0].toStdString();
    EXPECT_EQ(p[0][9], QString(135, QLatin1Char('-'))); // the rule right after the header block
    // No totals per block come between the rule and these dashes, since there is no block to add
    // up.
    EXPECT_EQ(p[0][10], Linha().e(56, QString(40, QLatin1Char('-'))).t);
    EXPECT_EQ(p[0][11], Linha().e(56, QString::fromUtf8("Acréscimo/Desconto: ")).e(84, QStringLiteral("R$ 4,00")).e(98, QStringLiteral("Total Final: "))
                            .e(128, QStringLiteral("R$ -4,00")).t);
    EXPECT_EQ(p[0][60], Linha().e(5, QString(45, QLatin1Char('-'))).e(104, QString::fromUtf8("Orcamento válido até: 20/03/2026")).t);
    // A quotation carries the customer's name only; VENDEDOR is absent, together with its line of
    // dashes above.
    EXPECT_EQ(p[0][61], Linha().e(5, QStringLiteral("JOSE DA SILVA")).t);

    // Half sheet, 13 service lines: the final line falls on line 27, the signatures start a
    // new page.
    TfrmRdp meia;
    // The second print gets its own document, so its pages are not mixed with those of the
    // quotation.
    frmRdp = &meia;
    for (int i = 1; i <= 13; ++i)
        d.servicos << QVariantMap{{QStringLiteral("TIP_SER"), 1}, {QStringLiteral("DES_SER"), QStringLiteral("SERVICO %1").arg(i)},
                                  {QStringLiteral("SUB_TOT"), QStringLiteral("1")}};
    op.orcamento = false;
    op.meiaFolha = true;
    dialogs.reject();
    imprimeOrdemTexto135(meia, d, op, {}, Entrada{}, QDate(2026, 3, 11));
    frmRdp = &rdp;
    p = paginas(33, &meia);
    ASSERT_EQ(p.size(), 2);
    // Header block 4-9, title 10, services 11-23, rule 24, total 25, dashes 26, final line 27.
    EXPECT_EQ(p[0][22], Linha().e(40, QStringLiteral("SERVICO 13")).e(132, QStringLiteral("1,00")).t);
    // 13 x 1,00; with the discount of 4,00 the final total two lines below is 9,00.
    EXPECT_EQ(p[0][24], Linha().e(92, QString::fromUtf8("Total de serviços: ")).e(128, QStringLiteral("R$ 13,00")).t);
    EXPECT_EQ(p[0][26], Linha().e(56, QString::fromUtf8("Acréscimo/Desconto: ")).e(84, QStringLiteral("R$ 4,00")).e(98, QStringLiteral("Total Final: "))
                            .e(129, QStringLiteral("R$ 9,00")).t);
    EXPECT_TRUE(p[0][27].isEmpty() && p[0][28].isEmpty()); // line 30 holds the closing rule
    EXPECT_TRUE(p[1][0].contains(QStringLiteral("O R D E M   S E R V I C O"))) << p[1][0].toStdString();
    // On the new page the closing block keeps its usual lines, although nothing stands above it.
    EXPECT_EQ(p[1][26], QString(135, QLatin1Char('-')));
    EXPECT_EQ(p[1][28], Linha().e(5, QString(45, QLatin1Char('-'))).e(86, QString(45, QLatin1Char('-'))).t);
    EXPECT_EQ(p[1][29], Linha().e(5, QStringLiteral("JOSE DA SILVA")).e(88, QStringLiteral("VENDEDOR")).t);
}

// The same order in 95 columns with its report and a discount on a line of its own, three
// instalments to a line.
TEST_F(TextoOrdem, TheWorkshopOrderIn95ColumnsFromItsColumnTable)
{
    DadosRecibo d = dados(0);
    d.ordem.insert(QStringLiteral("DES_SER"), QString());
    // Negative, so this model is expected to label the amount "Desconto: " rather than use
    // descricaoAcrescimo, and to print it without the sign.
    d.ordem.insert(QStringLiteral("DESC_ACRE"), QStringLiteral("-4"));
    d.ordem.insert(QStringLiteral("NRO_TIT"), QStringLiteral("T125"));
    d.ordem.insert(QStringLiteral("LAUDO_ORD"), QStringLiteral("MOTOR OK\r\n"));
    d.cliente.insert(QStringLiteral("CPF"), QStringLiteral("123.456.789-09"));
    d.cliente.insert(QStringLiteral("CEP"), QStringLiteral("98700-000"));
    d.cliente.insert(QStringLiteral("UF"), QStringLiteral("RS"));
    d.recebeu = QStringLiteral("CARLOS");
    d.concluiu = QStringLiteral("PEDRO");
    // The same name is cut to 10 characters on the product line but printed in full on the service
    // line, where this model has more room.
    d.nomes = {{4, QStringLiteral("ANTONIO PEREIRA")}};
    d.descricaoAcrescimo = QString::fromUtf8("Acréscimo/Desconto: ");
    d.produtos = {{{QStringLiteral("COD_MER"), 1}, {QStringLiteral("COD_BAR"), QStringLiteral("7891234567895")},
                   {QStringLiteral("NOM_MER"), QStringLiteral("FILTRO DE OLEO")}, {QStringLiteral("COMPL_MERCA"), QStringLiteral("FRAM")},
                   {QStringLiteral("COD_NCM"), QStringLiteral("84212300")}, {QStringLiteral("COD_MEC"), 4},
                   {QStringLiteral("DATA_LAN"), QDate(2026, 3, 10)}, {QStringLiteral("QTD_ORD"), QStringLiteral("3")},
                   {QStringLiteral("UNI_MER"), QStringLiteral("UN")}, {QStringLiteral("VLR_UNI"), QStringLiteral("33.333")},
                   {QStringLiteral("SUB_TOTAL"), QStringLiteral("99.999")}}};
    d.servicos = {{{QStringLiteral("TIP_SER"), 1}, {QStringLiteral("DES_SER"), QStringLiteral("TROCA DE OLEO")}, {QStringLiteral("COD_MEC"), 4},
                   {QStringLiteral("SUB_TOT"), QStringLiteral("1250")}},
                  {{QStringLiteral("TIP_SER"), 2}, {QStringLiteral("DES_SER"), QStringLiteral("ESTOPA")}, {QStringLiteral("DATA_LAN"), QDate(2026, 3, 10)},
                   {QStringLiteral("QTD_SER"), QStringLiteral("1.5")}, {QStringLiteral("UNI_SER"), QStringLiteral("KG")},
                   {QStringLiteral("VLR_UNI"), QStringLiteral("2")}, {QStringLiteral("SUB_TOT"), QStringLiteral("3")}}};
    QList<Parcela> parcelas;
    // Four instalments at three per line, so the fourth checks the break.
    for (int i = 1; i <= 4; ++i) parcelas << Parcela{i, QDate(2026, 4, 10).addMonths(i - 1), vk::Decimal::parse(QStringLiteral("270.60"))};
    dialogs.reject();
    imprimeOrdemTexto95(rdp, d, OpcoesTexto{}, parcelas, Entrada{}, QDate(2026, 3, 11));
    const QList<QStringList> p = paginas(66);
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("O R D E M   S E R V I C O"))) << p[0][0].toStdString();
    const auto R = [](const char* v) { return QString::fromUtf8(v); };
    // One instalment without its number, including the blanks that separate it from the next.
    const QString parcela = R("10/04/2026   R$ 270,60     ");
    // Direct texts on the page's 80-column grid: column 10 of 95 at 8, 25 at 21, 30 at 25,
    // 32 at 27, 70 at 59, 5 at 4.
    const QList<std::pair<int, QString>> esperado{
        {4, Linha().e(1, R("Ordem: 125 - REVISAO")).e(72, R("Data: 10/03/2026 / 08:15"))},
        {5, Linha().e(72, R("Ficha: F9"))},
        {6, Linha().e(1, R("Cliente: 50 - JOSE DA SILVA")).e(57, R("CPF: 123.456.789-09"))},
        {7, Linha().e(1, R("Endereço: RUA B 5 CENTRO")).e(60, R("Fone:3332-0000-99999-0000"))},
        {8, Linha().e(1, R("Cidade: IJUI RS")).e(75, R("Cep: 98700-000"))},
        {9, Linha().e(1, R("Veículo: GOL 1.0")).e(35, R("Placa: ABC1D23")).e(50, R("Km: 45000")).e(65, R("Frota: 7"))},
        {10, Linha().e(1, R("Quem recebeu: CARLOS")).e(55, R("Quem concluiu: PEDRO"))},
        {12, Linha().e(1, R("1")).e(8, R("7891234567895")).e(20, R("FILTRO DE OLEO FRAM")).e(42, R("ANTONIO PE")).e(54, R("10/03/2026"))
                 .e(64, R("3,00")).e(69, R("UN")).e(76, R("33,33")).e(90, R("100,00"))},
        {13, Linha().e(8, R("Produtos diversas") + QString(67, QLatin1Char('-')))},
        {14, Linha().e(10, R("ESTOPA")).e(50, R("10/03/2026")).e(60, R("1,50")).e(66, R("KG")).e(77, R("2,00")).e(92, R("3,00"))},
        {15, Linha().e(21, R("Descricao do serviço") + QString(50, QLatin1Char('-')))},
        {16, Linha().e(25, R("TROCA DE OLEO")).e(65, R("ANTONIO PEREIRA")).e(88, R("1.250,00"))},
        {17, Linha().e(25, R("Laudo conclusivo"))},
        {18, Linha().e(25, R("----------------"))},
        {19, Linha().e(27, R("MOTOR OK"))},
        {20, QString(95, QLatin1Char('-'))},
        {21, Linha().e(52, R("Total de produtos: ")).e(87, R("R$ 100,00"))},
        {22, Linha().e(52, R("Total de diversos: ")).e(89, R("R$ 3,00"))},
        {23, Linha().e(52, R("Total de serviços: ")).e(85, R("R$ 1.250,00"))},
        {24, Linha().e(59, QString(25, QLatin1Char('-')))},
        {25, Linha().e(1, R("Forma de pagamento: VENDA A PRAZO")).e(61, R("Desconto: ")).e(89, R("R$ 4,00"))},
        {26, Linha().e(58, R("Total final: ")).e(85, R("R$ 1.349,00"))},
        {27, Linha().e(4, R("Parcelamento"))},
        {28, Linha().e(4, R("1    ") + parcela + R("2    ") + R("10/05/2026   R$ 270,60     ") + R("3    10/06/2026   R$ 270,60"))},
        {29, Linha().e(4, R("4    10/07/2026   R$ 270,60"))},
        {59, QString(95, QLatin1Char('-'))},
        {61, Linha().e(5, QString(45, QLatin1Char('-'))).e(51, QString(45, QLatin1Char('-')))},
        {62, Linha().e(5, R("JOSE DA SILVA")).e(70, R("VENDEDOR"))},
    };
    QList<int> escritas{11};
    for (const auto& [n, l] : esperado) {
        EXPECT_EQ(p[0][n - 1], l) << "line " << n;
        escritas << n;
    }
    for (int n = 4; n <= 66; ++n)
        if (!escritas.contains(n)) EXPECT_EQ(p[0][n - 1], QString()) << "line " << n;
}

// The preprinted form 01: values only, the order's mark, instalments after the header, a
// surcharge line before the totals line, the observation; the authorization's services
// continuing on a new form that starts with the header at line 6.
TEST_F(TextoOrdem, ThePreprintedFormOfTheOrderAndAnAuthorizationOnTwoForms)
{
    DadosRecibo d = dados(0);
    d.ordem.insert(QStringLiteral("DES_SER"), QString());
    d.ordem.insert(QStringLiteral("DESC_ACRE"), QStringLiteral("2.5"));
    // The code of who concluded is set together with the name in d.concluiu; the form is expected
    // to show the name.
    d.ordem.insert(QStringLiteral("QUEM_CON"), 4);
    // Printed at the foot of the order but above the services in the authorization, with a
    // different label in each.
    d.ordem.insert(QStringLiteral("OBS"), QStringLiteral("ENTREGAR SABADO"));
    d.concluiu = QStringLiteral("PEDRO");
    d.cliente.insert(QStringLiteral("TIPOCLI"), QStringLiteral("F"));
    d.cliente.insert(QStringLiteral("CPF"), QStringLiteral("123.456.789-09"));
    d.cliente.insert(QStringLiteral("IDENTIDADE"), QStringLiteral("1234567"));
    d.cliente.insert(QStringLiteral("CEP"), QStringLiteral("98700-000"));
    d.cliente.insert(QStringLiteral("UF"), QStringLiteral("RS"));
    d.descricaoAcrescimo = QString::fromUtf8("Acréscimo/Desconto: ");
    d.produtos = {{{QStringLiteral("COD_MER"), 1}, {QStringLiteral("COD_BAR"), QStringLiteral("7891234567895")},
                   {QStringLiteral("NOM_MER"), QStringLiteral("FILTRO DE OLEO")}, {QStringLiteral("COMPL_MERCA"), QStringLiteral("FRAM")},
                   {QStringLiteral("COD_NCM"), QStringLiteral("84212300")}, {QStringLiteral("DATA_LAN"), QDate(2026, 3, 10)},
                   {QStringLiteral("QTD_ORD"), QStringLiteral("3")}, {QStringLiteral("UNI_MER"), QStringLiteral("UN")},
                   {QStringLiteral("VLR_UNI"), QStringLiteral("33.333")}, {QStringLiteral("SUB_TOTAL"), QStringLiteral("99.999")}}};
    QList<Parcela> parcelas;
    for (int i = 1; i <= 5; ++i) parcelas << Parcela{i, QDate(2026, 4, 10).addMonths(i - 1), vk::Decimal::parse(QStringLiteral("20.50"))};
    dialogs.reject();
    // The fourth argument chooses between the two uses of the form: false prints the order, true
    // the authorization. No date is passed, as the form prints none of its own.
    imprimeFormulario01(rdp, d, OpcoesTexto{}, false, parcelas);
    QList<QStringList> p = paginas(33);
    ASSERT_EQ(p.size(), 1);
    const auto R = [](const char* v) { return QString::fromUtf8(v); };
    // One instalment followed by the blanks up to the next. The fourth on a line is written out by
    // hand instead, because paginas() drops the blanks at the end of a line. Amounts carry no
    // currency sign on this form.
    const auto pedaco = [](int n, const char* venc) { return QString::number(n) + QStringLiteral("    ") + QLatin1String(venc) + QStringLiteral("   20,50         "); };
    // Direct texts on the 80-column grid: column 104 at 62, 12 at 7, 5 at 3.
    const QList<std::pair<int, QString>> esperado{
        {1, Linha().e(62, R("XX"))},
        {6, Linha().e(12, R("125 - REVISAO")).e(74, R("PEDRO")).e(105, R("10/03/2026")).e(122, R("Ficha: F9"))},
        {7, Linha().e(7, R("50 - JOSE DA SILVA"))},
        {8, Linha().e(12, R("RUA B 5 CENTRO")).e(74, R("IJUI")).e(94, R("RS")).e(98, R("98700-000")).e(110, R("3332-0000 - 99999-0000"))},
        {9, Linha().e(12, R("123.456.789-09")).e(74, R("1234567"))},
        {10, Linha().e(3, pedaco(1, "10/04/2026") + pedaco(2, "10/05/2026") + pedaco(3, "10/06/2026") + R("4    10/07/2026   20,50"))},
        {11, Linha().e(3, R("5    10/08/2026   20,50"))},
        {13, Linha().e(3, R("1 7891234567895")).e(21, R("FILTRO DE OLEO FRAM")).e(62, R("84212300")).e(73, R("10/03/2026")).e(89, R("3,00"))
                 .e(94, R("UN")).e(111, R("33,33")).e(130, R("100,00"))},
        {14, QString(135, QLatin1Char('-'))},
        {15, Linha().e(96, R("Acréscimo/Desconto: ")).e(129, R("R$ 2,50"))},
        {16, Linha().e(4, R("Produtos: ")).e(19, R("R$ 100,00")).e(103, R("Total final: ")).e(127, R("R$ 102,50"))},
        {17, R("Observação: ENTREGAR SABADO")},
        {27, Linha().e(86, QString(45, QLatin1Char('-')))},
        {28, Linha().e(5, R("JOSE DA SILVA")).e(88, R("VENDEDOR"))},
    };
    QList<int> escritas{12};
    for (const auto& [n, l] : esperado) {
        EXPECT_EQ(p[0][n - 1], l) << "line " << n;
        escritas << n;
    }
    for (int n = 1; n <= 33; ++n)
        if (!escritas.contains(n)) EXPECT_EQ(p[0][n - 1], QString()) << "line " << n;

    // The authorization: 30 services, 18 on the first form (lines 13 to 30: a line that would
    // pass line 31 breaks), the rest on a second form after its header; no mark.
    TfrmRdp aut;
    frmRdp = &aut;
    QStringList s;
    for (int i = 1; i <= 30; ++i) s << QStringLiteral("SERVICO %1").arg(i);
    // Replaces the empty text set above; the other data of the order stay, so the same header can
    // be expected again.
    d.ordem.insert(QStringLiteral("DES_SER"), s.join(QStringLiteral("\r\n")));
    dialogs.reject();
    imprimeFormulario01(aut, d, OpcoesTexto{}, true, {});
    frmRdp = &rdp;
    p = paginas(33, &aut);
    ASSERT_EQ(p.size(), 2);
    // The place of the mark, which the order has and the authorization must not have.
    EXPECT_EQ(p[0][0], QString());
    EXPECT_EQ(p[0][9], Linha().e(3, R("Observações: ENTREGAR SABADO")).t);
    EXPECT_EQ(p[0][10], Linha().e(3, R("Servicos a fazer")).t);
    EXPECT_EQ(p[0][12], R("SERVICO 1"));
    EXPECT_EQ(p[0][29], R("SERVICO 18"));
    EXPECT_EQ(p[0][30], QString());
    EXPECT_EQ(p[1][5], esperado[1].second);
    EXPECT_EQ(p[1][9], R("SERVICO 19"));
    EXPECT_EQ(p[1][20], R("SERVICO 30"));
}

// The assistance kind with chkVerVeiculoEmp: the company vehicle's "Veículo: " ends at the last
// column of the product line in 135 columns (over what reaches it) and on a line of its own
// after the reseller's in 95; without the setting, or without such a vehicle, nothing.
TEST_F(TextoOrdem, TheCompanyVehicleLineOfTheAssistanceKind)
{
    // Default data are of the workshop kind, so the kind is switched on the next line; the
    // reseller and the product line exist only for assistance.
    DadosRecibo d = dados(0);
    d.mecanica = false;
    d.ordem.insert(QStringLiteral("DES_SER"), QString());
    d.recebeu = QStringLiteral("CARLOS");
    d.veiculoEmpresa = QStringLiteral("FIORINO BRANCA");
    // The product line without the vehicle, as a plain string: the case with the setting on starts
    // from a copy of it and writes over the end. The reseller is cut to 13 characters here, ending
    // just before the invoice at column 105.
    const QString produto135 = Linha().e(1, QStringLiteral("Produto: GOL 1.0")).e(30, QStringLiteral("Marca: MARCA X")).e(45, QStringLiteral("Modelo: M1"))
                                   .e(65, QStringLiteral("Serie: S-77")).e(79, QStringLiteral("Revendedor: LOJA DE ELETR")).e(105, QStringLiteral("Nota: 4455"))
                                   .e(117, QStringLiteral("Compra: 05/01/2026")).t;
    const QString revendedor95 =
        Linha().e(1, QStringLiteral("Revendedor: LOJA DE ELETRONICOS DO C")).e(36, QStringLiteral("Nota: 4455")).e(55, QStringLiteral("Compra: 05/01/2026")).t;
    // Same data in both rounds; only the setting changes, so any difference on the page comes from
    // it.
    for (bool ligado : {false, true}) {
        SCOPED_TRACE(ligado);
        OpcoesTexto op;
        op.veiculoEmpresa = ligado;
        // Each model prints into a document of its own, passed directly to the print function.
        TfrmRdp r135, r95;
        frmRdp = &r135;
        dialogs.reject();
        imprimeOrdemTexto135(r135, d, op, {}, Entrada{}, QDate(2026, 3, 11));
        dialogs.reject();
        imprimeOrdemTexto95(r95, d, op, {}, Entrada{}, QDate(2026, 3, 11));
        frmRdp = &rdp;
        const QList<QStringList> p = paginas(66, &r135);
        ASSERT_EQ(p.size(), 1);
        // Lines 4 order, 5 file card, 6 customer, 7 address, 8 product, 9 who received.
        EXPECT_EQ(p[0][7], ligado ? Linha{produto135}.e(113, QString::fromUtf8("Veículo: FIORINO BRANCA")).t : produto135);
        // The label of who concluded is printed even without a name. Its final blank is dropped by
        // paginas(), so the expected line is trimmed as well.
        EXPECT_EQ(p[0][8], Linha().e(1, QStringLiteral("Quem recebeu: CARLOS")).e(75, QStringLiteral("Quem concluiu: ")).t.trimmed());
        const QList<QStringList> q = paginas(66, &r95);
        ASSERT_EQ(q.size(), 1);
        // Lines 4 order, 5 file card, 6 customer, 7 address, 8 city, 9 product, 10 reseller.
        EXPECT_EQ(q[0][9], revendedor95);
        // 23 characters ending at column 95 start at 73. With the setting on, this line pushes the
        // names one line down; with it off, they take its place.
        EXPECT_EQ(q[0][10], ligado ? Linha().e(73, QString::fromUtf8("Veículo: FIORINO BRANCA")).t
                                   : Linha().e(1, QStringLiteral("Quem recebeu: CARLOS")).e(55, QStringLiteral("Quem concluiu: ")).t.trimmed());
    }
}

// The company vehicle is read from the register by the order's COD_VEI_EMP; the print window
// shows it by its setting.
TEST_F(TextoOrdem, TheCompanyVehicleFromTheRegisterThroughThePrintWindow)
{
    sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, DESC_VEI, PLA_VEI) VALUES (4, 'FIORINO BRANCA', 'IJK2B34')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::os::Ordem o = novaOrdem(3, 2, {{1, QStringLiteral("1"), QStringLiteral("10.00")}});
    ASSERT_TRUE(grava(o));
    // Code 4 is in the register and code 9 is not; an unknown vehicle must give an empty text and
    // no error.
    for (int v : {4, 9}) {
        sql(QStringLiteral("UPDATE ORDEM_SERVICO SET COD_VEI_EMP = %1 WHERE COD_ORD = 3").arg(v));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The last argument tells whether the order is read as the workshop kind; false is
        // assistance.
        EXPECT_EQ(dadosRecibo(*aplicativo, *receber, 3, false).veiculoEmpresa, v == 4 ? QStringLiteral("FIORINO BRANCA") : QString()) << v;
    }
    EXPECT_TRUE(dadosRecibo(*aplicativo, *receber, 3, true).veiculoEmpresa.isEmpty()); // the workshop kind has no company vehicle
    // The loop ended with the unknown code 9, so the existing vehicle is set again before
    // printing.
    sql(QStringLiteral("UPDATE ORDEM_SERVICO SET COD_VEI_EMP = 4 WHERE COD_ORD = 3"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("ASSISTENCIA"));
    ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO TEXTO"));
    Contexto c = contexto();
    c.dialogos = uteis.get();
    c.funcoes = funcoes.get();
    for (const char* ajusteVeiculo : {"NAO", "SIM"}) {
        // Stored before the window of this round is built, so that the window works with the new
        // value.
        ajuste(QStringLiteral("chkVerVeiculoEmp"), QLatin1String(ajusteVeiculo));
        TfrmRdp r;
        frmRdp = &r;
        {
            // The inner block destroys the window before the global is put back and before the
            // document it printed to goes away.
            TFrmOrdemServico_v2_Print w(c);
            w.Seleciona_Os(3);
            w.show();
            w.modeloOrdem->setChecked(true);
            dialogs.reject();
            w.btnPrint->click();
        }
        frmRdp = &rdp;
        const QList<QStringList> p = paginas(66, &r);
        ASSERT_EQ(p.size(), 1);
        // The vehicle must appear with SIM and be absent with NAO. The page is joined into one
        // text because only its presence matters here; its position is covered by the previous
        // test.
        EXPECT_EQ(p[0].join(u'\n').contains(QString::fromUtf8("Veículo: FIORINO BRANCA")), QLatin1String(ajusteVeiculo) == QLatin1String("SIM"))
            << p[0].join(u'\n').toStdString();
    }
}

} // namespace
