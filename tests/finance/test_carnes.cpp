// The shop's carnês: the receipt-printer carnês read back from a pseudo-terminal standing for the
// printer (lines written by hand, each model's bar-code command with the whole key, feed lines
// and cut), the count of the marked carnês, the reprint filter's cases and its bad input, and
// the booklet offered after a title typed by hand; the graphic layouts' fields in their places
// with every Code 39 read back from the rendered page, model 6 on a page, model 21 on the roll
// and the pre-printed forms 14, 19 and 22 at their lines and columns.
#include "finance/receivables/windows/frmReceber_GerarTitulos.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/receivables/windows/JanelaReceber.h"
#include "finance/slips/frmImprissaoboletos.h"
#include "finance/slips/frmSelecionarboletos.h"
#include "finance/slips/PaginasCarne.h"
#include "finance/slips/rules/Carnes.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/devices/PortasTeste.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ReportFiles.h"
#include <base/frmfuncvkq.h>

#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/SqlDireto.h>
#include <base/ValorPorExtenso.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>
#include <platform/os/Drives.h>
#include <core/frmRdp.h>
#include "finance/slips/CarnesImpressora.h"
#include "finance/slips/PaginasCarneLogo.h"
#include <QDir>
#include <QPrintDialog>
#include <QImageReader>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

// GoogleTest looks these overloads up through the namespace of the argument's type, so they stand
// in the global namespace beside the Qt types and not in the anonymous one below. Without them a
// failed comparison would show a text element by element, hardly readable next to the expected
// lines.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using namespace vk::carne;
using vk::literals::operator""_dec;

namespace {

// Each test starts with company 1 and three customers who differ in what the carnês and the filter
// look at: 50 is an active person with a CPF and a full address, 51 an active company with a CNPJ,
// another credit class and no address, 52 is inactive. The tests add their own instalments with
// parcela() and queue the answers to the windows in `dialogs`.
class Carnes : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function but not this one, so without
        // this check the code below would go on with connections that may not be there.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        {
            // The inner block ends the life of `dados` before the commit that follows; keep that
            // order when adding rows. The texts set here are the ones cabecalhoJose() expects, so
            // a change in one place needs the same change in the other. The CNPJ of that header is
            // not set by this statement.
            vk::test::DadosDoTeste dados{gerencia.get()};
            vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET NOME = 'LOJA TESTE', ENDERECO = 'RUA A 10', CIDADEUF = 'IJUI - RS', "
                                                            "IE = '123' WHERE CODIGO = 1"), {});
        }
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
        // Called after the commit, so that the company is loaded with the row already changed.
        gerencia->CarregaEmpresas(1);
        // The type 'F' makes the header show the CPF line, and address, district, city and CEP
        // fill the customer lines of cabecalhoJose().
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO, ENDERECO, BAIRRO, CIDADE, UF, CEP, TIPOCLI, CPF) "
                           "VALUES (50, 'JOSE DA SILVA', 'A', '1', 'RUA B 5', 'CENTRO', 'IJUI', 'RS', '98700-000', 'F', '123.456.789-09')"));
        // Credit '2' singles this customer out for the credit filter, and type 'J' makes the
        // documents show the CNPJ. The address is left out on purpose of the insert: a test that
        // needs one sets it by itself, as the form models' test does.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO, TIPOCLI, CNPJ) "
                           "VALUES (51, 'ANA PEREIRA', 'A', '2', 'J', '11.222.333/0001-81')"));
        // Inactive, so the default reprint list leaves out any instalment of this customer.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (52, 'BETO INATIVO', 'I', '1')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Adds one open instalment and returns its bar-code key. The due date is `nro` months after
    // the issue: issued on 10/03/2026, number 2 falls due on 10/05/2026. The title's total is
    // given as three times `valor` whatever `nro` is, so numbers up to 12 can be used without a
    // matching total. `taxa` is the daily interest in per cent, none by default.
    int parcela(int cli, const QString& nome, const QString& titulo, int nro, const vk::Decimal& valor, const QDate& emissao,
                const vk::Decimal& taxa = 0_dec)
    {
        {
            // As in SetUp, `dados` must be gone before the commit, hence the inner block.
            vk::test::DadosDoTeste dados{receber.get()};
            receber->INSERTCONTA(cli, 3, nro, 3, QStringLiteral("F"), titulo, QString(), nome, emissao, emissao.addMonths(nro), valor,
                                 valor * vk::Decimal(3), taxa, 0_dec, QStringLiteral("CR"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("1"), QString());
        }
        // EXPECT and not ASSERT: the fatal macros return without a value, which a function
        // returning int does not allow. A failed commit is therefore reported and the test goes
        // on.
        EXPECT_TRUE(receber->dtmReceberCommit());
        // The highest key is taken as that of the row just added. This holds while keys grow with
        // each insert and nothing else inserts in between, so read the key right after the insert
        // as done here.
        return rec(QStringLiteral("SELECT MAX(COD_BARRAS) FROM CONTASARECEBER")).toInt();
    }
    // Answers are queued here before the call that opens the window, because the call does not
    // return until its window is closed.
    ScriptedDialogs dialogs;
};

// Builds the expected printer bytes from lines written without their ends. Every line gets CR and
// LF, the last one too, so the results can be joined with + and no separator.
QByteArray linhasCr(std::initializer_list<const char*> l)
{
    // The texts are joined as bytes, not through QString, so what is compared is exactly what the
    // port should receive.
    QByteArray b;
    for (const char* s : l) b += QByteArray(s) + "\r\n";
    return b;
}

// The company and customer lines are fitted to 48 columns; the document line is not.
QByteArray cabecalhoJose()
{
    // leftJustified pads a short line with blanks and would leave one longer than 48 untouched, so
    // these lines must fit by themselves. The row of dashes fills the 48 columns exactly and gets
    // no padding. The label blanks in front, as in " Cliente:", are part of the text and line up
    // the colons.
    QByteArray b;
    for (const char* l : {"LOJA TESTE", "RUA A 10", "IJUI - RS", "CNPJ: 12.345.678/0001-90    / IE: 123",
                          "------------------------------------------------", " Cliente: 50 - JOSE DA SILVA", "Endereco: RUA B 5",
                          "  Bairro: CENTRO", "  Cidade: IJUI/RS  98700-000"})
        b += QByteArray(l).leftJustified(48, ' ') + "\r\n";
    return b + "     CPF: 123.456.789-09\r\n";
}

// What closes a printed carnê: a row of dashes, `avanco` feed lines and the cut command.
QByteArray fim(int avanco)
{
    QByteArray b = "------------------------------------------------\r\n";
    // A feed line is not blank: it carries a point and 40 blanks. With avanco 2 there are two of
    // them between the dashes and the cut.
    for (int i = 0; i < avanco; ++i) b += "." + QByteArray(40, ' ') + "\r\n";
    // The hexadecimal escape stops at 'm', which is no hexadecimal digit, so this is two bytes. No
    // line end follows them, and the comparison in the tests would fail if one did.
    return b + "\x1bm";
}

// Checks the three rules the printing rests on without a database or a window: the number in front
// of the setting's text picks the model, an empty or zero feed setting gives seven lines, and the
// key goes into the bar-code command without losing a digit.
TEST(CarnesModelos, TheModelAndTheFeedLinesFromTheSettingsAndEveryBarCodeCarriesTheWholeKey)
{
    // Leading digits count and the rest of the text does not: "04 - Modelo Quelvar" gives 4. A
    // text with no number gives 0, which no layout answers to.
    EXPECT_EQ(modeloCarne(QStringLiteral("04 - Modelo Quelvar")), 4);
    EXPECT_EQ(modeloCarne(QStringLiteral("26 - Bematech N.F. c/código barras - USB")), 26);
    EXPECT_EQ(modeloCarne(QString()), 0);
    // Empty and "0" both mean seven lines; "3" is taken as it stands.
    EXPECT_EQ(linhasAvanco(QString()), 7);
    EXPECT_EQ(linhasAvanco(QStringLiteral("0")), 7);
    EXPECT_EQ(linhasAvanco(QStringLiteral("3")), 3);
    // Each row holds a model, a key and the whole command. The literals are cut in pieces because
    // a hexadecimal escape swallows any hexadecimal digit after it, and they carry an explicit
    // length that must follow any change to them. The closing zero byte is added apart. Model 20
    // pads an odd number of digits, 12345 to 012345; model 26 pads to at least six and then to an
    // even number, 1234 to 001234 and 1234567 to 01234567; model 11 leaves seven digits alone.
    const struct {
        int modelo;
        qint64 chave;
        QByteArray bytes;
    } casos[] = {
        {11, 1234567, QByteArray("\x1b" "b\x06\x03" "d\x01" "1234567", 13) + QByteArray(1, '\0')},
        {20, 1234, QByteArray("\x1dk\x05" "1234", 7) + QByteArray(1, '\0')},
        {20, 12345, QByteArray("\x1dk\x05" "012345", 9) + QByteArray(1, '\0')}, // odd: a leading zero
        {26, 1234, QByteArray("\x1dh90\r\n\x1dk\x05" "001234", 15) + QByteArray(1, '\0')},
        {26, 12345678, QByteArray("\x1dh90\r\n\x1dk\x05" "12345678", 17) + QByteArray(1, '\0')}, // never cut to six
        {26, 1234567, QByteArray("\x1dh90\r\n\x1dk\x05" "01234567", 17) + QByteArray(1, '\0')},
    };
    // Model and key go with the message, since the bytes alone would not tell which row failed.
    for (const auto& c : casos) EXPECT_EQ(comandoBarras(c.modelo, c.chave), c.bytes) << c.modelo << " " << c.chave;
}

// Follows a whole printing through a pseudo-terminal: settings, instalments, a paid entry, the
// window's marks and then every byte that reached the port, compared at once with text written by
// hand.
TEST_F(Carnes, AReceiptCarneReachesItsPortLineByLine)
{
    TerminalImpressora terminal;
    ASSERT_TRUE(terminal.ok());
    // The leading 11 picks the model, the terminal's slave name stands as the printer's port, and
    // the two feed lines are those of fim(2) in the expected text.
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("11 - Daruma N.F. c/código barras"));
    ajuste(QStringLiteral("edtPrtCrnSpooler"), terminal.escravo);
    ajuste(QStringLiteral("Linha_Eject_CNF"), QStringLiteral("2"));
    const QDate emi(2026, 3, 10);
    const int a = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 33.33_dec, emi);
    // Half a per cent of 1234.50 is 6.1725 a day, printed as "Juros ao Dia $: 6,17". The other two
    // instalments have no rate and print "0,000 %" in a line without the currency sign.
    const int b = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 2, 1234.5_dec, emi, 0.5_dec);
    const int c = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T2"), 1, 10_dec, emi);
    // The entry: the first instalment of T1 already received.
    {
        vk::test::DadosDoTeste dados{receber.get()};
        // The paid entry belongs to title T2, with 20.00 received, so it is expected under the
        // header of T2 and before that title's open instalment.
        receber->INSERTCONTAPAGA(50, 3, 1, 3, 990, 0, QStringLiteral("0"), QStringLiteral("T2"), QString(), QStringLiteral("JOSE DA SILVA"), QString(),
                                 emi, emi, emi, 20_dec, 30_dec, 0_dec, 20_dec, 0_dec, 0_dec, 0_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("1"), QString(), QString());
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmSelecionarboletos s(contexto());
    // Three rows although four were inserted: the paid entry is not listed among the titles to
    // reprint. It reaches the paper through chkPrintEntrada.
    QList<TituloCarne> l = titulosReimpressao(*receber, {});
    ASSERT_EQ(l.size(), 3);
    s.carrega(l);
    // Nothing marked: nothing printed, no port opened.
    EXPECT_TRUE(s.btnImprimirClick());
    // The terminal was given no byte, not even the cut, so an empty choice wastes no paper.
    EXPECT_TRUE(terminal.lido().isEmpty());
    // Marks every row; SpeedButton2Click takes the marks away again.
    s.SpeedButton1Click();
    s.chkPrintEntrada->setChecked(true);
    EXPECT_TRUE(s.btnImprimirClick());
    // The command does not bring its own line end, so CR and LF are added after it. The key comes
    // from parcela(), as its value depends on the rows already in the table.
    const auto barras = [](int k) { return comandoBarras(11, k) + "\r\n"; };
    // Two titles of one customer: the header twice; two instalments of one title: once.
    const QByteArray esperado = cabecalhoJose()
        + linhasCr({"    Titulo: T1  N.P.: 1  Valor $: 33,33", "Vencimento: 10/04/2026   Juros ao Dia : 0,000 %"}) + barras(a)
        + linhasCr({"    Titulo: T1  N.P.: 2  Valor $: 1.234,50", "Vencimento: 10/05/2026   Juros ao Dia $: 6,17"}) + barras(b)
        + cabecalhoJose() + linhasCr({"    Entrada:   N.P.: 1  Valor $: 20.00"})
        + linhasCr({"    Titulo: T2  N.P.: 1  Valor $: 10,00", "Vencimento: 10/04/2026   Juros ao Dia : 0,000 %"}) + barras(c) + fim(2);
    // The stream is compared whole, so a header too many or a missing line end fails as surely as
    // a wrong value. The entry's value is written with a point, 20.00, while the instalments use a
    // comma, 33,33.
    EXPECT_EQ(terminal.lido(), esperado);
}

// A port that fails must end in a message and a false result, so that the caller does not take the
// carnê for printed.
TEST_F(Carnes, APortThatCannotBeOpenedIsTold)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("20 - Elgin N.F. c/ código barras"));
    ajuste(QStringLiteral("edtPrtCrnSpooler"), QStringLiteral("/nao/existe/porta"));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 10_dec, QDate(2026, 3, 10));
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosDoTitulo(*receber, 50, QStringLiteral("T1")));
    // Queued before the click: the message opens inside btnImprimirClick, which waits for it to be
    // accepted.
    dialogs.expect(QString::fromUtf8("Não foi possível imprimir o carnê na porta")).accept();
    EXPECT_FALSE(s.btnImprimirClick());
}

// A setting that names no known layout is treated as nothing to do: the click succeeds without a
// message and without a port.
TEST_F(Carnes, AnUnknownModelPrintsNothingAndSaysNothing)
{
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 10_dec, QDate(2026, 3, 10));
    // Four ways of being unknown: no text, a number with no layout, a text without a number, and
    // 15, which lies between numbers that are in use.
    for (const char* c : {"", "99 - Outro", "xx", "15 - Outro"}) {
        // The setting is written before the window is built, and each round builds a new one, so
        // no round can depend on a model read in an earlier one.
        ajuste(QStringLiteral("edtMod_CarneReceber"), QString::fromUtf8(c));
        TfrmSelecionarboletos s(contexto());
        s.carrega(titulosDoTitulo(*receber, 50, QStringLiteral("T1")));
        EXPECT_TRUE(s.btnImprimirClick()) << c;
        EXPECT_EQ(dialogs.pending(), 0) << c;
    }
}

// Three open instalments and one already paid, all of title T1, must be counted apart and then
// together: 3 open, 1 paid, 4 in total.
TEST_F(Carnes, TheCountOfTheMarkedCarnes)
{
    const QDate emi(2026, 3, 10);
    // Numbers 2 to 4 stay open; number 1 is the paid one inserted below, so the four complete the
    // title.
    for (int n = 2; n <= 4; ++n) parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), n, 10_dec, emi);
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERTCONTAPAGA(50, 3, 1, 4, 991, 0, QStringLiteral("0"), QStringLiteral("T1"), QString(), QStringLiteral("JOSE DA SILVA"), QString(),
                                 emi, emi, emi, 10_dec, 40_dec, 0_dec, 10_dec, 0_dec, 0_dec, 0_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("1"), QString(), QString());
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmSelecionarboletos s(contexto());
    // The list holds the open instalments, yet the count must also find the paid one: it belongs
    // to the marked title and not to a marked row.
    s.carrega(titulosReimpressao(*receber, {}));
    s.SpeedButton1Click();
    s.SpeedButton3Click();
    // The three labels are compared as one list so that a failure shows all of them together. The
    // blanks before "Pagos" and "Total" are part of the texts.
    EXPECT_EQ((QStringList{s.lblAbertos->text(), s.lblPagos->text(), s.lblTotal->text()}),
              (QStringList{"Em aberto: 3", "    Pagos: 1", "    Total: 4"}));
    // Taking the marks away also hides the count, which would otherwise go on showing figures for
    // a choice that no longer exists.
    s.SpeedButton2Click();
    EXPECT_TRUE(s.lblAbertos->isHidden());
    for (const TituloCarne& t : s.tblTitulos()) EXPECT_FALSE(t.marcado);
}

// One filter window is used throughout and its boxes are switched on and off in turn, so each step
// starts from what the previous ones left. Inserting or moving a step changes the expected lists
// after it.
TEST_F(Carnes, TheReprintFilterCasesAndItsBadInput)
{
    // The four instalments are inserted out of the expected order, so a list in the right order
    // can come from the sorting alone. AB12 and AB7 share a beginning for the title filter, and
    // the issue dates lie on and beyond the limits of the date filter.
    parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("X-9"), 1, 10_dec, QDate(2026, 2, 1));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("AB12"), 1, 10_dec, QDate(2026, 3, 1));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("AB7"), 1, 10_dec, QDate(2026, 1, 1));
    parcela(52, QStringLiteral("BETO INATIVO"), QStringLiteral("Z1"), 1, 10_dec, QDate(2026, 1, 1));
    TfrmImprissaoboletos f(contexto());
    // Filled from inside the dialog's callback. The rows are copied out because the selection
    // window must not be relied on once btnImprimirClick has returned.
    QList<TituloCarne> vistos;
    // Runs the filter as it stands and returns the titles in the order shown, with a star on those
    // that are marked. The expected lists have no star, so each call also checks that rows arrive
    // unmarked.
    const auto roda = [&] {
        // The callback is queued first and runs while the selection window is open; the window is
        // then accepted with nothing marked, which prints nothing. The static_cast is not checked,
        // so this works as long as the next window is a TfrmSelecionarboletos. That window is
        // expected even when the filter finds no row.
        dialogs.inspect([&](QDialog& d) { vistos = static_cast<TfrmSelecionarboletos&>(d).tblTitulos(); }).accept();
        EXPECT_TRUE(f.btnImprimirClick());
        QStringList l;
        for (const TituloCarne& t : vistos) l << t.titulo + (t.marcado ? QStringLiteral("*") : QString());
        return l;
    };
    // The default: active customers only, by name then issue date, all unmarked.
    EXPECT_FALSE(f.edtTitulo->isEnabled());
    // ANA comes before JOSE by name, and within JOSE the title of January, AB7, comes before that
    // of March, AB12. Z1 is missing because its customer is inactive.
    EXPECT_EQ(roda(), (QStringList{"X-9", "AB7", "AB12"}));
    // Stays off for the rest of the test, which is why Z1 can appear in the date filter's result
    // further on.
    f.chkAtivo->setChecked(false);
    EXPECT_EQ(roda(), (QStringList{"X-9", "Z1", "AB7", "AB12"}));
    f.chkTitulo->setChecked(true);
    EXPECT_TRUE(f.edtTitulo->isEnabled());
    // Part of the number is enough: "AB1" finds AB12 and leaves out AB7.
    f.edtTitulo->setText(QStringLiteral("AB1"));
    EXPECT_EQ(roda(), QStringList{"AB12"});
    // Typed texts are bound: a quote is only a character of the number.
    f.edtTitulo->setText(QStringLiteral("' OR 1=1 --"));
    // Were the text joined into the statement, the condition 1=1 would bring back every row; an
    // empty list shows that it was compared as a plain title.
    EXPECT_TRUE(roda().isEmpty());
    // The odd text stays in the field, so the steps below also show that a filter switched off
    // ignores what is typed in it.
    f.chkTitulo->setChecked(false);
    // Name and code of two customers: nothing.
    f.chkNome->setChecked(true);
    // The customer's code is the data of the combo's item, so the row is found by 51 and not by
    // its place in the list.
    f.edtCliente->setCurrentIndex(f.edtCliente->findData(51));
    f.chkCodigo->setChecked(true);
    // The filters add up: a row would have to belong to 51 by the name and to 50 by the code, so
    // none remains.
    f.edtCodigo->setText(QStringLiteral("50"));
    EXPECT_TRUE(roda().isEmpty());
    f.chkNome->setChecked(false);
    // With the name filter off, code 50 alone leaves the two titles of JOSE, still by issue date.
    EXPECT_EQ(roda(), (QStringList{"AB7", "AB12"}));
    f.chkCodigo->setChecked(false);
    f.chkCredito->setChecked(true);
    f.edtCredito->setCurrentIndex(1); // "2 - Restrito"
    // Credit '2' was given to customer 51 alone, so her title is the one left.
    EXPECT_EQ(roda(), QStringList{"X-9"});
    f.chkCredito->setChecked(false);
    // The dates are those of issue and both limits count: AB7 and Z1 were issued on the first day
    // and X-9 on the last. X-9 falls due on 01/03/2026, outside the range, so the due date cannot
    // be what is compared. AB12, issued in March, drops out.
    f.chkData->setChecked(true);
    f.edtDataIni->setDate(QDate(2026, 1, 1));
    f.edtDataFim->setDate(QDate(2026, 2, 1));
    EXPECT_EQ(roda(), (QStringList{"X-9", "Z1", "AB7"}));
    f.chkEmpresa->setChecked(true);
    // The company field starts at 0, a number that passes the check but matches no row; 1 is the
    // company of the instalments.
    EXPECT_EQ(f.edtEmpresa->text(), QStringLiteral("0"));
    EXPECT_TRUE(roda().isEmpty());
    f.edtEmpresa->setText(QStringLiteral("1"));
    EXPECT_EQ(roda().size(), 3);
    // Refused before reading.
    const struct {
        // One case a row: the two dates, the company and the customer code as typed, and the
        // message expected. The code is also empty in the first four rows, so those have that
        // second bad field beside the one their message names.
        const char *de, *ate, *empresa, *codigo, *mensagem;
    } ruins[] = {
        {"2026-02-01", "2026-01-01", "1", "", "Data inicial maior que a data final."},
        {"2026-01-01", "2026-02-01", "abc", "", "Empresa inválida."},
        {"2026-01-01", "2026-02-01", "-1", "", "Empresa inválida."},
        {"2026-01-01", "2026-02-01", "", "", "Empresa inválida."},
        {"2026-01-01", "2026-02-01", "1", "x", "Código do cliente inválido."},
        {"2026-01-01", "2026-02-01", "1", "", "Código do cliente inválido."},
    };
    // An empty or wrong code is refused when its filter is on, so the box must be checked for the
    // last two rows to mean anything.
    f.chkCodigo->setChecked(true);
    for (const auto& r : ruins) {
        // The dates of the table are in ISO form, year first, so they do not depend on the
        // system's date format.
        f.edtDataIni->setDate(QDate::fromString(QLatin1String(r.de), Qt::ISODate));
        f.edtDataFim->setDate(QDate::fromString(QLatin1String(r.ate), Qt::ISODate));
        f.edtEmpresa->setText(QLatin1String(r.empresa));
        f.edtCodigo->setText(QLatin1String(r.codigo));
        // The heading and the row's own message are both asked for before the click, which opens
        // the message and returns false without reaching the selection window.
        dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(r.mensagem)).accept();
        EXPECT_FALSE(f.btnImprimirClick()) << r.mensagem;
    }
}

// Goes from the typing of a title to the paper: the screen generates two instalments, saves them
// after one confirmation, offers the carnês in a second one, and the terminal must hold a header,
// both keys and the closing lines.
TEST_F(Carnes, TheBookletOfATitleTypedByHand)
{
    TerminalImpressora terminal;
    ASSERT_TRUE(terminal.ok());
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("20 - Elgin N.F. c/ código barras"));
    ajuste(QStringLiteral("edtPrtCrnSpooler"), terminal.escravo);
    // Asks for the carnês to be offered after saving, which is the second question answered below.
    ajuste(QStringLiteral("chkPrintCarne"), QStringLiteral("SIM"));
    // The seller must be in the table before the window is built, since the window is then asked
    // for the item with code 3.
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (3, 'MARIA')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmReceber_GerarTitulos f(contexto());
    f.show();
    f.btnIncluirClick();
    ASSERT_TRUE(vk::receber::selecionaCliente(f.edtCliente, 50));
    f.edtVend->setCurrentIndex(f.edtVend->findData(3));
    f.edtTit->setText(QStringLiteral("M1"));
    f.edtVTit->setText(QStringLiteral("20,00"));
    f.edtPar->setText(QStringLiteral("2"));
    // The last day of January tests the end of the month: the first instalment falls on 28/02/2026
    // and the second on 31/03/2026. The second is therefore counted from the issue date; counted
    // from the first one it would fall on 28/03.
    f.edtEmis->setDate(QDate(2026, 1, 31));
    f.btnGeraParcelasClick();
    // The two answers are queued in the order in which the questions appear, first the saving and
    // then the printing, both before btnSalvarClick.
    dialogs.expect(QStringLiteral("Confirma contas a receber")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Imprimir carnês ?")).click(QStringLiteral("Confirma"));
    f.btnSalvarClick();
    // The screen does not hand the keys to the test, so they are read from the table, in the order
    // of the instalments.
    const QStringList chaves = linhasEm(*receber, QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER ORDER BY NRO_PAR"));
    ASSERT_EQ(chaves.size(), 2);
    const QByteArray lido = terminal.lido();
    // A beginning, pieces and an end are compared here, not the whole stream, which the test of
    // model 11 does; a failure shows all that was read.
    EXPECT_TRUE(lido.startsWith(cabecalhoJose())) << lido.toStdString();
    for (const QString& k : chaves) EXPECT_TRUE(lido.contains(comandoBarras(20, k.toLongLong()))) << k.toStdString();
    EXPECT_TRUE(lido.contains("Vencimento: 28/02/2026") && lido.contains("Vencimento: 31/03/2026"));
    // No number of feed lines is set in this test, so the seven of an empty setting are expected.
    EXPECT_TRUE(lido.endsWith(fim(7)));
}

// The texts of a page, each with where it stands: "x,y|text".
QStringList textos(const vk::report::Page& p)
{
    // Numbers go in without trailing zeros, so 12.0 reads as "12" and 82.5 as "82.5"; the expected
    // texts are written the same way. The page's text is put in last, so a "%1" inside it would
    // not be taken for a place to fill. Items that are not text are passed over.
    QStringList l;
    for (const auto& item : p.items)
        if (const auto* t = std::get_if<vk::report::TextItem>(&item)) l << QStringLiteral("%1,%2|%3").arg(t->xMm).arg(t->yMm).arg(t->text);
    return l;
}
// Logos and bar codes are both picture items, so the result is their sum; the tests state how many
// of each they expect.
int figuras(const vk::report::Page& p)
{
    int n = 0;
    for (const auto& item : p.items) n += std::holds_alternative<vk::report::PictureItem>(item) ? 1 : 0;
    return n;
}

// Builds the row of a duplicata and its page straight from structures, without a database: which
// document is shown for each kind of payer, how the amount in words is divided, and where each
// field stands.
TEST(CarnesDuplicata, TheRowOfEachPayerAndTheAmountInWordsOnTwoLines)
{
    TituloCarne t;
    t.codCli = 51;
    t.titulo = QStringLiteral("77 - 1");
    t.parcela = 2;
    t.emissao = QDate(2026, 3, 10);
    t.vencimento = QDate(2026, 4, 10);
    // A large amount with cents, chosen so that its words do not fit on the first line.
    t.vlrPar = 1234567.89_dec;
    const EmpresaDuplicata e{QStringLiteral("LOJA TESTE"), QStringLiteral("RUA A 10"), QStringLiteral("98700-000"), QStringLiteral("IJUI - RS"),
                             QStringLiteral("12.345.678/0001-90"), QStringLiteral("123")};
    const struct {
        // The kind of customer decides: "J" takes the CNPJ and the IE, "F" the CPF and the
        // identity, and an empty kind is treated as a person.
        const char* tipo;
        const char *doc, *ie;
    } casos[] = {{"J", "11.222.333/0001-81", "IE-9"}, {"F", "123.456.789-09", "RG-1"}, {"", "123.456.789-09", "RG-1"}};
    for (const auto& c : casos) {
        // The payer carries all four documents in every round, so the kind is the one thing that
        // can change the result.
        const SacadoDuplicata s{QStringLiteral("ANA"), QStringLiteral("RUA B"), QStringLiteral("98700-001"), QStringLiteral("IJUI"), QStringLiteral("RS"),
                                QLatin1String(c.tipo), QStringLiteral("123.456.789-09"), QStringLiteral("RG-1"), QStringLiteral("11.222.333/0001-81"),
                                QStringLiteral("IE-9")};
        const LinhaDuplicata d = linhaDuplicata(t, e, s);
        EXPECT_EQ(d.cnpjCli, QLatin1String(c.doc)) << c.tipo;
        EXPECT_EQ(d.ieCli, QLatin1String(c.ie)) << c.tipo;
        EXPECT_EQ(d.cidadeEmpresa, QStringLiteral("CEP: 98700-000 IJUI - RS"));
        EXPECT_EQ(d.endCli, QStringLiteral("RUA B CEP: 98700-001"));
        EXPECT_EQ(d.cidCli, QStringLiteral("IJUI / RS"));
        EXPECT_EQ(d.praca, QStringLiteral("IJUI - RS"));
    }
    // The amount in words depends on the title alone, so an empty payer will do here and for the
    // pages below.
    const LinhaDuplicata d = linhaDuplicata(t, e, {});
    const QString extenso = ValorPorExtenso(t.vlrPar);
    // Guards the two comparisons that follow: with 60 characters or fewer the second line would be
    // empty and they would prove nothing about the division.
    ASSERT_GT(extenso.size(), 60);
    EXPECT_EQ(d.vlrExt, extenso.left(60));
    // The first line takes 60 characters and the second up to 80 more, so together they hold at
    // most the first 140 and lose none at the joint.
    EXPECT_EQ(d.vlrExt + d.vlrExt2, extenso.left(140));
    // One page each, its fields in their places; a logo only when there is one.
    const vk::report::Document doc = PaginasDuplicata({d, d}, QImage(), QDate(2026, 3, 11));
    // Two rows, two pages: a duplicata takes a page of its own.
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList p = textos(doc.pages[0]);
    for (const QString& esperado : {QStringLiteral("115,12|LOJA TESTE"), QStringLiteral("82.5,64|1.234.567,89"), QStringLiteral("40,64|77 - 1"),
                                    QStringLiteral("125,64|77 - 1 / 2"), QStringLiteral("160,64|10/04/2026"),
                                    QStringLiteral("178,38|10/03/2026"), QStringLiteral("42,125|") + d.vlrExt,
                                    QStringLiteral("42,133|") + d.vlrExt2, QStringLiteral("28,172|11/03/2026"),
                                    QStringLiteral("20,153|Na inportância acima que pagarei (emos) a LOJA TESTE")})
        EXPECT_TRUE(p.contains(esperado)) << esperado.toStdString();
    // An empty image is left out altogether and not placed as an empty picture.
    EXPECT_EQ(figuras(doc.pages[0]), 0);
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::black);
    // The same row with a real image gives exactly one picture.
    EXPECT_EQ(figuras(PaginasDuplicata({d}, logo, QDate(2026, 3, 11)).pages[0]), 1);
}

// The logo's path points to a folder that does not exist. The preview must still open, with one
// page for each of the two instalments.
TEST_F(Carnes, TheDuplicataIsPreviewedEvenWithoutItsLogoFile)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("27 - Duplicata Mercantil"));
    // The path is kept in two settings, the folder and the file name; the folder is written with
    // its closing slash.
    ajuste(QStringLiteral("edtImagemOS1"), QStringLiteral("/nao/existe/"));
    ajuste(QStringLiteral("edtImagemOS2"), QStringLiteral("logo.jpg"));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 10_dec, QDate(2026, 3, 10));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 2, 10_dec, QDate(2026, 3, 10));
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosDoTitulo(*receber, 50, QStringLiteral("T1")));
    // Stays 0 if the callback does not run, so the later comparison with 2 also proves that the
    // preview opened.
    int paginas = 0;
    dialogs.inspect([&](QDialog& d) {
        auto* p = dynamic_cast<vk::report::PreviewWindow*>(&d);
        // Inside the lambda the fatal assertion leaves the lambda and not the test, and it needs a
        // lambda that returns nothing. The page count then stays 0 and the test fails below.
        ASSERT_NE(p, nullptr);
        paginas = s.duplicatas(s.tblTitulos()).pageCount();
    }).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(s.btnImprimirClick());
    EXPECT_EQ(paginas, 2);
    const QStringList p = textos(s.duplicatas(s.tblTitulos()).pages[0]);
    EXPECT_TRUE(p.contains(QStringLiteral("62,84|50 - JOSE DA SILVA")));
    EXPECT_TRUE(p.contains(QStringLiteral("62,100.5|IJUI - RS")));   // the place of payment
    EXPECT_TRUE(p.contains(QStringLiteral("62,106|123.456.789-09")));
}

// Five instalments at four bands a page show both the repeated bands and the turn of the page.
// Each is printed twice, on a left and a right stub.
TEST_F(Carnes, ModelFourPrintsTwoStubsABandFourBandsAPage)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("04 - Modelo Quelvar"));
    const QDate emi(2026, 3, 10);
    // Four instalments for customer 50 fill the first page exactly, so the one for 51 has to open
    // the second.
    for (int p = 1; p <= 4; ++p) parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), p, 25_dec, emi);
    parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 1, 1234.5_dec, emi);
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosReimpressao(*receber, {}));
    s.SpeedButton1Click();
    int previas = 0;
    // Counts the windows that are really previews; closing each with its own button lets
    // btnImprimirClick go on. A count other than 1 would mean no preview, or another window in its
    // place.
    dialogs.inspect([&](QDialog& d) { previas += dynamic_cast<vk::report::PreviewWindow*>(&d) ? 1 : 0; }).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(s.btnImprimirClick());
    EXPECT_EQ(previas, 1);
    QList<TituloCarne> marcados = s.tblTitulos();
    // The window lists by name, ANA first, but the carnês go by customer code, 50 before 51. The
    // rows are put in that order here because the document is built directly, outside
    // btnImprimirClick.
    ordena(marcados);
    const vk::report::Document doc = s.carnes(4, marcados);
    ASSERT_EQ(doc.pageCount(), 2); // five instalments: four bands, then one
    // The places follow from the first band: 62 mm down for each band and 98 mm across for the
    // right stub. The name at 38,14 stands at 136,14 on the right and at 38,76 in the second band;
    // number 4, three bands down from 32, is at 218.
    const QStringList p1 = textos(doc.pages[0]), p2 = textos(doc.pages[1]);
    // Each band's two stubs (left at 12 mm, right at 110 mm), 62 mm apart; the first customer's
    // four instalments fill the first page.
    for (const QString& esperado :
         {QStringLiteral("12,14|Cliente:"), QStringLiteral("38,14|JOSE DA SILVA"), QStringLiteral("136,14|JOSE DA SILVA"),
          QStringLiteral("38,20|10/03/2026"), QStringLiteral("136,26|T1"), QStringLiteral("38,32|1"), QStringLiteral("136,38|25,00"),
          QStringLiteral("38,44|10/04/2026"), QStringLiteral("12,52|LOJA TESTE agradece a sua preferência!"),
          QStringLiteral("38,76|JOSE DA SILVA"), QStringLiteral("136,94|2"), QStringLiteral("38,100|25,00"),
          QStringLiteral("136,218|4"), QStringLiteral("12,120|Após carimbado e Assinado pelo Gerente da loja este carne torna_se um "),
          QStringLiteral("12,124|comprovante de pagamento. Atraso após 30 dias implicarão em seu crédito local")})
        EXPECT_TRUE(p1.contains(esperado)) << esperado.toStdString();
    // The second page starts again at the top, so ANA has the same places as the first band of
    // page one.
    for (const QString& esperado : {QStringLiteral("38,14|ANA PEREIRA"), QStringLiteral("136,26|A9"), QStringLiteral("136,32|1"),
                                    QStringLiteral("136,38|1.234,50")})
        EXPECT_TRUE(p2.contains(esperado)) << esperado.toStdString();
    // The place of a second band stays empty: the bands of the page before must not be carried
    // over.
    EXPECT_FALSE(p2.contains(QStringLiteral("38,76|JOSE DA SILVA")));
}

// ---- A Code 39 reader over one row of the page rendered at 600 dpi ----
QString leCode39(const uchar* linha, int n)
{
    // `i` and `fim` are moved inwards over the white margins, so that the row starts and ends with
    // a bar. A pixel below 128 counts as black. A row with no black leaves both at the same place
    // and gives no run at all.
    int i = 0, fim = n;
    while (i < n && linha[i] >= 128) ++i;
    while (fim > i && linha[fim - 1] >= 128) --fim;
    // The widths in pixels, black and white in turn, starting and ending with black. The even
    // places within a character are therefore bars and the odd ones spaces.
    std::vector<int> runs;
    while (i < fim) {
        const bool preto = linha[i] < 128;
        int j = i;
        while (j < fim && (linha[j] < 128) == preto) ++j;
        runs.push_back(j - i);
        i = j;
    }
    // A character takes nine runs and a gap of one run parts it from the next, so n characters
    // give 10n - 1 runs. Two characters give 19, the least that can hold a star at each end. Any
    // other count is no Code 39 and reads as empty.
    if (runs.size() < 19 || (runs.size() + 1) % 10 != 0) return {};
    // The narrowest run is the measure for the others: a run is wide when it exceeds one and a
    // half times it. With a narrowest of 4 pixels, 6 is still narrow and 7 is wide.
    const int menor = *std::min_element(runs.begin(), runs.end());
    // Five bars and four spaces a character, wide ones marked 1; the narrow gap between them.
    static const std::pair<const char*, char> tabela[] = {{"000110100", '0'}, {"100100001", '1'}, {"001100001", '2'}, {"101100000", '3'},
                                                          {"000110001", '4'}, {"100110000", '5'}, {"001110000", '6'}, {"000100101", '7'},
                                                          {"100100100", '8'}, {"001100100", '9'}, {"010010100", '*'}};
    QString r;
    // Steps of ten skip the gap after each character; the condition asks for nine because the last
    // character has no gap.
    for (size_t k = 0; k + 9 <= runs.size(); k += 10) {
        QByteArray p;
        // Wide is two to three narrow: the rendering rounds each run by a pixel either way.
        for (size_t m = 0; m < 9; ++m) p += runs[k + m] * 2 > menor * 3 ? '1' : '0';
        // A pattern that is not in the table stays in the text as '?', so a bad reading shows in
        // the comparison and is not silently shortened. The table has the digits and the star,
        // enough for these keys.
        char c = '?';
        for (const auto& [padrao, ch] : tabela)
            if (p == padrao) c = ch;
        r += QLatin1Char(c);
    }
    return r;
}

// The Code 39 between `de` and `ate` millimetres from the top of page `pagina` (an A4 sheet), and
// between `esq` and `dir` millimetres from its left (inside the frame that holds it), drawn at
// 600 dpi (that part only).
QString leCode39DaPagina(const QString& pdf, int pagina, double de, double ate, double esq, double dir)
{
    // The page is measured first so that millimetres can be turned into pixels; only the part
    // asked for is then drawn.
    const QSize pagina600 = vk::test::pdfPageSize600(pdf, pagina);
    // Pixels per millimetre from the height of an A4 sheet, about 23.6 at 600 dpi. A page of
    // another height would give wrong places, which is why codigosDoDocumento takes the height
    // from the document.
    const double pxMm = pagina600.height() / 297.0;
    // The right and lower edges are held within the page; a part with no width or height left
    // reads as empty.
    const int x0 = int(esq * pxMm), x1 = std::min(int(dir * pxMm), pagina600.width());
    const int y0 = int(de * pxMm), y1 = std::min(int(ate * pxMm), pagina600.height());
    if (x1 <= x0 || y1 <= y0) return {};
    const QImage img = vk::test::pdfPagePart600(pdf, pagina, QRect(x0, y0, x1 - x0, y1 - y0));
    if (img.isNull()) return {};
    // The row with the most changes between black and white is taken as the one that crosses the
    // bars; blank rows have none. On a tie the first one stays.
    int melhor = -1, maxBordas = 0;
    for (int y = 0; y < img.height(); ++y) {
        // The pixels are read as one byte each, a shade of grey, so the image has to come in that
        // form.
        const uchar* l = img.constScanLine(y);
        int bordas = 0;
        for (int x = 1; x < x1 - x0; ++x) bordas += (l[x] < 128) != (l[x - 1] < 128);
        if (bordas > maxBordas) {
            maxBordas = bordas;
            melhor = y;
        }
    }
    // No change of colour anywhere means no bar code, and the result is empty.
    return melhor < 0 ? QString() : leCode39(img.constScanLine(melhor), x1 - x0);
}

// Prints two bands first without the logo file and then with it, and reads each band's key back
// from the rendered PDF.
TEST_F(Carnes, ModelEightPrintsItsStubsWithTheLogoAndTheKeyInCode39)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("08 - Pellworth"));
    const QDate emi(2026, 3, 10);
    const int a = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 25_dec, emi);
    const int b = parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 2, 1234.5_dec, emi);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The layout looks for its logo under the program's folder, so the test points that folder at
    // a temporary one. The setting is shared by the whole process.
    vk::os::setProgramFolder(pasta.path() + QLatin1Char('/'));
    // Puts the program's folder back in its destructor, so it also happens when a fatal assertion
    // leaves the test early. Declared after `pasta`, it runs before the temporary folder is
    // deleted.
    struct Volta {
        ~Volta() { vk::os::setProgramFolder(QString()); }
    } volta;
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosReimpressao(*receber, {}));
    s.SpeedButton1Click();
    // The rows are copied and sorted by hand, as the document is asked for directly and not
    // through the button.
    QList<TituloCarne> marcados = s.tblTitulos();
    ordena(marcados);
    // No logo file: the page prints without it.
    vk::report::Document doc = s.carnes(8, marcados);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(figuras(doc.pages[0]), 2); // the two bar codes alone
    QImage logo(60, 24, QImage::Format_RGB32);
    logo.fill(Qt::gray);
    // The subfolder does not exist in the fresh temporary folder, and saving an image does not
    // create it.
    ASSERT_TRUE(QDir().mkpath(pasta.path() + QStringLiteral("/logoclientes")));
    ASSERT_TRUE(logo.save(pasta.path() + QStringLiteral("/logoclientes/logo_Pellworth.jpg")));
    // The document is built a second time because the logo is read while building; the first one
    // stays without it.
    doc = s.carnes(8, marcados);
    EXPECT_EQ(figuras(doc.pages[0]), 6); // each band: two logos and its bar code
    const QStringList p1 = textos(doc.pages[0]);
    // The first band's fields come first; the places from 90 mm down belong to the second band,
    // with ANA's value and instalment number 2.
    for (const QString& esperado : {QStringLiteral("60,11|JOSE DA SILVA"), QStringLiteral("60,17|RUA B 5"), QStringLiteral("11,27.5|10/04/2026"),
                                    QStringLiteral("56,27.5|10/03/2026"), QStringLiteral("91,27.5|25,00"), QStringLiteral("11,37.5|T1"),
                                    QStringLiteral("147,90|ANA PEREIRA"), QStringLiteral("168,100.5|1.234,50"), QStringLiteral("183,109.5|2")})
        EXPECT_TRUE(p1.contains(esperado)) << esperado.toStdString();
    const QString pdf = pasta.path() + QStringLiteral("/carne.pdf");
    QString erro;
    ASSERT_TRUE(vk::report::writePdf(doc, pdf, &erro)) << erro.toStdString();
    // Each band's Code 39 reads back to its own instalment's key.
    EXPECT_EQ(leCode39DaPagina(pdf, 1, 8 + 49, 8 + 59, 135, 201), QStringLiteral("*%1*").arg(a));
    // The first band starts at 8 mm and the second at 78, and in each the bar code is looked for
    // between 49 and 59 mm below that start. Reading the two apart shows that a key stands in its
    // own band and not merely on the page.
    EXPECT_EQ(leCode39DaPagina(pdf, 1, 78 + 49, 78 + 59, 135, 201), QStringLiteral("*%1*").arg(b));
    // The window previews it.
    int previas = 0;
    dialogs.inspect([&](QDialog& d) { previas += dynamic_cast<vk::report::PreviewWindow*>(&d) ? 1 : 0; }).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(s.btnImprimirClick());
    EXPECT_EQ(previas, 1);
}

// Both models share one arrangement and differ in the height of the band, so the expected places
// are worked out from it.
TEST_F(Carnes, ModelsTenAndTwentyFourPrintSignatureStubsWithTheKeyInCode39)
{
    const QDate emi(2026, 3, 10);
    const int a = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 25_dec, emi);
    const int b = parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 3, 1234.5_dec, emi);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The setting's text, the number of the model and the height of its band in millimetres.
    struct Caso {
        const char* ajuste;
        int modelo;
        double faixa;
    } casos[] = {{"10 - Modelo Morrask", 10, 60}, {"24 - Yarrowby", 24, 66}};
    for (const Caso& c : casos) {
        // Adds the model to the message of any failure inside the round, which the shared
        // assertions could not tell apart.
        SCOPED_TRACE(c.modelo);
        ajuste(QStringLiteral("edtMod_CarneReceber"), QString::fromUtf8(c.ajuste));
        TfrmSelecionarboletos s(contexto());
        s.carrega(titulosReimpressao(*receber, {}));
        s.SpeedButton1Click();
        int previas = 0;
        dialogs.inspect([&](QDialog& d) { previas += dynamic_cast<vk::report::PreviewWindow*>(&d) ? 1 : 0; }).click(QStringLiteral("Fechar"));
        EXPECT_TRUE(s.btnImprimirClick());
        EXPECT_EQ(previas, 1);
        QList<TituloCarne> marcados = s.tblTitulos();
        ordena(marcados);
        const vk::report::Document doc = s.carnes(c.modelo, marcados);
        ASSERT_EQ(doc.pageCount(), 1);
        const QStringList p1 = textos(doc.pages[0]);
        // The first band starts at 8 mm and 4 mm part it from the next: the second starts at 72 mm
        // for model 10 and at 78 for model 24. ANA's name, 14 mm into her band, is thus at 86 or
        // 92, as JOSE's is at 22.
        const double y2 = 8 + c.faixa + 4; // the second band's top
        for (const QString& esperado :
             {QStringLiteral("25,22|JOSE DA SILVA"), QStringLiteral("122,22|JOSE DA SILVA"), QStringLiteral("71,28|25,00"),
              QStringLiteral("27,28|1"), QStringLiteral("35,28|T1"), QStringLiteral("51,34|10/04/2026"), QStringLiteral("29,40|___ / ___ / ______"),
              QStringLiteral("122,%1|ANA PEREIRA").arg(y2 + 14), QStringLiteral("168,%1|1.234,50").arg(y2 + 20),
              QStringLiteral("148,%1|10/06/2026").arg(y2 + 26), QStringLiteral("153,%1|Assinatura").arg(y2 + c.faixa - 9)})
            EXPECT_TRUE(p1.contains(esperado)) << esperado.toStdString();
        // One file for each model, so that a round cannot read the pages of the one before.
        const QString pdf = pasta.path() + QStringLiteral("/carne%1.pdf").arg(c.modelo);
        QString erro;
        ASSERT_TRUE(vk::report::writePdf(doc, pdf, &erro)) << erro.toStdString();
        // The right stub's corner of each band holds its own instalment's key.
        EXPECT_EQ(leCode39DaPagina(pdf, 1, 8 + 3, 8 + 10, 150, 201.5), QStringLiteral("*%1*").arg(a));
        // The same strip as in the first band, from 3 to 10 mm below the band's top, has to give
        // the second instalment's key.
        EXPECT_EQ(leCode39DaPagina(pdf, 1, y2 + 3, y2 + 10, 150, 201.5), QStringLiteral("*%1*").arg(b));
    }
}

// Four instalments of one customer and one of another fill a page and start a second one in both
// models, whose texts and places differ.
TEST_F(Carnes, ModelsTwelveAndThirteenPrintTheirVouchersFourToAPage)
{
    const QDate emi(2026, 3, 10);
    for (int p = 1; p <= 4; ++p) parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), p, 25_dec, emi);
    parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 1, 1234.5_dec, emi);
    // A model with the texts expected on its first and second pages. In model 12 the bands are 71
    // mm apart, so the number at 33 is at 104 in the second; in model 13 they are 70 apart, so the
    // number at 26 is at 236 in the fourth.
    struct Caso {
        const char* ajuste;
        int modelo;
        std::vector<QString> primeira, segunda;
    } casos[] = {
        {"12 - Ostvane", 12,
         {QStringLiteral("11,10|Comprovante de débito"), QStringLiteral("51,18|JOSE DA SILVA"), QStringLiteral("51,23|123.456.789-09"),
          QStringLiteral("51,28|T1"), QStringLiteral("51,33|1"), QStringLiteral("51,38|25,00"), QStringLiteral("51,43|10/03/2026"),
          QStringLiteral("51,48|10/04/2026"), QStringLiteral("51,53|___ / ___ / ______"), QStringLiteral("139,21.5|JOSE DA SILVA"),
          QStringLiteral("139,56.5|10/04/2026"), QStringLiteral("51,104|2"),
          QStringLiteral("11,64|de pagamento.  Mediante ao atraso será cobrado multa de 2%  o título será protestado.")},
         {QStringLiteral("51,23|11.222.333/0001-81"), QStringLiteral("139,49.5|1.234,50")}},
        {"13 - Jundel", 13,
         {QStringLiteral("57,12|JOSE DA SILVA"), QStringLiteral("57,19|T1"), QStringLiteral("150,19|10/03/2026"), QStringLiteral("57,26|1"),
          QStringLiteral("150,26|25,00"), QStringLiteral("57,33|10/04/2026"), QStringLiteral("57,40|___ / ___ / ______"),
          QStringLiteral("12,50|LOJA TESTE agradece a sua preferência!"), QStringLiteral("57,236|4"),
          QStringLiteral("12,63|Atraso após 30 dias implicarão em seu crédito local")},
         {QStringLiteral("57,12|ANA PEREIRA"), QStringLiteral("150,26|1.234,50")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        ajuste(QStringLiteral("edtMod_CarneReceber"), QString::fromUtf8(c.ajuste));
        TfrmSelecionarboletos s(contexto());
        s.carrega(titulosReimpressao(*receber, {}));
        s.SpeedButton1Click();
        int previas = 0;
        dialogs.inspect([&](QDialog& d) { previas += dynamic_cast<vk::report::PreviewWindow*>(&d) ? 1 : 0; }).click(QStringLiteral("Fechar"));
        EXPECT_TRUE(s.btnImprimirClick());
        EXPECT_EQ(previas, 1);
        QList<TituloCarne> marcados = s.tblTitulos();
        ordena(marcados);
        const vk::report::Document doc = s.carnes(c.modelo, marcados);
        // Five instalments at four a page. It is a fatal check because the next line reads both
        // pages by index.
        ASSERT_EQ(doc.pageCount(), 2);
        const QStringList p1 = textos(doc.pages[0]), p2 = textos(doc.pages[1]);
        for (const QString& e : c.primeira) EXPECT_TRUE(p1.contains(e)) << e.toStdString();
        for (const QString& e : c.segunda) EXPECT_TRUE(p2.contains(e)) << e.toStdString();
    }
}

// Every Code 39 of a document, page by page, read back from its PDF rendered at 600 dpi: the
// pictures' places are taken from the pages, their contents only from the rendered pixels (a
// picture that is no Code 39, a logo, reads as nothing and is left out).
QList<QStringList> codigosDoDocumento(const vk::report::Document& doc, const QString& pasta)
{
    QList<QStringList> paginas;
    // The same name is used at each call, so a later document replaces an earlier one in that
    // folder.
    const QString pdf = pasta + QStringLiteral("/codigos.pdf");
    QString erro;
    // A PDF that could not be written gives an empty list, which fails the caller's comparison
    // with its expected keys.
    if (!vk::report::writePdf(doc, pdf, &erro)) return paginas;
    for (int i = 0; i < doc.pageCount(); ++i) {
        // Each picture's box in pixels of the page at 600 dpi; the page is drawn over their union only.
        const QSize pagina = vk::test::pdfPageSize600(pdf, i + 1);
        // The height comes from the page itself, since the roll of model 21 is not an A4 sheet.
        const double pxMm = pagina.height() / doc.pageHeightMm(i);
        QList<QRect> caixas;
        QRect uniao;
        for (const auto& item : doc.pages[size_t(i)].items) {
            const auto* f = std::get_if<vk::report::PictureItem>(&item);
            if (!f) continue;
            // Half a millimetre is taken off above and below to keep clear of the picture's edges,
            // and one is added at each side so that rounding cannot cut the outer bars.
            const QRectF r = f->rectMm.adjusted(-1, 0.5, 1, -0.5);
            // The box is held within the page, which the added millimetre could otherwise leave.
            const int x0 = std::max(0, int(r.left() * pxMm)), x1 = std::min(int(r.right() * pxMm), pagina.width());
            const int y0 = int(r.top() * pxMm), y1 = std::min(int(r.bottom() * pxMm), pagina.height());
            caixas << QRect(x0, y0, x1 - x0, y1 - y0);
            // Boxes with nothing left after the limits do not enter the union; the second loop
            // passes over them as well.
            if (x1 > x0 && y1 > y0) uniao = uniao.united(caixas.last());
        }
        const QImage img = uniao.isEmpty() ? QImage() : vk::test::pdfPagePart600(pdf, i + 1, uniao);
        QStringList l;
        for (const QRect& c : caixas) {
            if (img.isNull() || c.width() <= 0 || c.height() <= 0) continue;
            // The image starts at the corner of the union and not of the page, so each box is
            // moved by that corner before its pixels are read.
            const int dx = c.x() - uniao.x();
            int melhor = -1, maxBordas = 0;
            // The same search as in leCode39DaPagina, within this box: the row with the most
            // changes of colour is the one decoded.
            for (int y = c.y() - uniao.y(); y < c.y() - uniao.y() + c.height(); ++y) {
                const uchar* linha = img.constScanLine(y) + dx;
                int bordas = 0;
                for (int x = 1; x < c.width(); ++x) bordas += (linha[x] < 128) != (linha[x - 1] < 128);
                if (bordas > maxBordas) {
                    maxBordas = bordas;
                    melhor = y;
                }
            }
            const QString codigo = melhor < 0 ? QString() : leCode39(img.constScanLine(melhor) + dx, c.width());
            // Only a reading with a star at both ends and no unknown character counts as a key,
            // and it is kept without the stars: "*123*" gives "123". A plain logo has too few
            // changes and does not get this far.
            if (codigo.startsWith(QLatin1Char('*')) && codigo.endsWith(QLatin1Char('*')) && !codigo.contains(QLatin1Char('?')))
                l << codigo.mid(1, codigo.size() - 2);
        }
        // A page without keys still adds its empty list, so the index in the result is the page's.
        paginas << l;
    }
    return paginas;
}

// The marked rows of every instalment, in the print order.
QList<TituloCarne> todosMarcados(TdtmReceber& receber)
{
    // After the sorting the rows stand by customer code, so in CarnesLogo the first two are JOSE's
    // and the third is ANA's. Tests that use an index rely on this.
    QList<TituloCarne> l = titulosReimpressao(receber, {});
    for (TituloCarne& t : l) t.marcado = true;
    ordena(l);
    return l;
}

// Adds to the base what the layouts with a logo also show: the shop's district, city and
// telephones, JOSE's telephones, and three instalments whose keys stay in a1, a2 and b1. logo()
// and previa() are the steps shared by its tests.
class CarnesLogo : public Carnes {
protected:
    void SetUp() override
    {
        Carnes::SetUp();
        // The base SetUp has fatal checks of its own; this one must stop with it.
        if (HasFatalFailure()) return;
        {
            vk::test::DadosDoTeste dados{gerencia.get()};
            vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET BAIRRO = 'CENTRO', NOME_CID = 'IJUI', UF = 'RS', CEP = '98700-000', "
                                                            "FONE1 = '(55) 3332-1000', FONE2 = '(55) 99999-1000' WHERE CODIGO = 1"), {});
        }
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
        // The base SetUp loaded the company before these fields were filled, so it is loaded again
        // after the commit.
        gerencia->CarregaEmpresas(1);
        rec(QStringLiteral("UPDATE CLIENTES SET FONE1 = '3332-5050', CELULAR = '99988-7766' WHERE CODIGO = 50"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        const QDate emi(2026, 3, 10);
        a1 = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 25_dec, emi);
        // The rate gives this instalment daily interest, while the other two have none; model 23
        // shows it in the second band.
        a2 = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 2, 25_dec, emi, 0.5_dec);
        b1 = parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 3, 1234.5_dec, emi);
        ASSERT_TRUE(pasta.isValid());
    }
    // The logo file of the settings; `existe` false names a file that is not there.
    void logo(bool existe)
    {
        // Folder and file name are separate settings, and the folder needs its closing slash.
        ajuste(QStringLiteral("edtImagemOS1"), pasta.path() + QLatin1Char('/'));
        ajuste(QStringLiteral("edtImagemOS2"), existe ? QStringLiteral("logo.png") : QStringLiteral("falta.png"));
        if (existe) {
            QImage img(80, 32, QImage::Format_RGB32);
            img.fill(Qt::darkGray);
            // The fatal check leaves this helper, not the test that called it. Without the file
            // the test would then fail by its count of pictures.
            ASSERT_TRUE(img.save(pasta.path() + QStringLiteral("/logo.png")));
        }
    }
    // The window previews the configured model once; the document of the model.
    vk::report::Document previa(const char* modelo, int numero)
    {
        // `modelo` goes to the setting and decides what the window previews, while `numero` picks
        // the document returned, so both have to name the same model.
        ajuste(QStringLiteral("edtMod_CarneReceber"), QString::fromUtf8(modelo));
        TfrmSelecionarboletos s(contexto());
        s.carrega(titulosReimpressao(*receber, {}));
        s.SpeedButton1Click();
        int previas = 0;
        dialogs.inspect([&](QDialog& d) { previas += dynamic_cast<vk::report::PreviewWindow*>(&d) ? 1 : 0; }).click(QStringLiteral("Fechar"));
        EXPECT_TRUE(s.btnImprimirClick());
        EXPECT_EQ(previas, 1);
        // The rows are read again, marked and sorted, rather than taken from the window, so the
        // document does not depend on the marks there.
        return s.carnes(numero, todosMarcados(*receber));
    }
    int a1 = 0, a2 = 0, b1 = 0;
    QTemporaryDir pasta;
};

// The three models are one strip printed in the centre, at the left or at the right, so each field
// is given once, measured from the strip's left edge.
TEST_F(CarnesLogo, ModelsSixteenToEighteenPrintAPageGroupPerCustomerWithTheKeysInCode39)
{
    const QString k1 = QString::number(a1), k2 = QString::number(a2), kb = QString::number(b1);
    // `x` is the left edge of the strip in millimetres.
    const struct {
        const char* ajuste;
        int modelo;
        double x;
    } casos[] = {{"16 - Carne com logo centro", 16, 60}, {"17 - Carne com logo esquerda", 17, 10}, {"18 - Carne com logo direita", 18, 110}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        logo(c.modelo != 17); // model 17 with a logo file that is missing: printed without it
        const vk::report::Document doc = previa(c.ajuste, c.modelo);
        // JOSE's two instalments would leave room for ANA's, but a new customer starts a new page.
        ASSERT_EQ(doc.pageCount(), 2); // a page group per customer
        const QStringList p1 = textos(doc.pages[0]), p2 = textos(doc.pages[1]);
        // Turns a distance within the strip into the text that textos() gives: for model 16, 18 mm
        // from the edge at 60 is "78,45|...". The second band lies 25 mm below the first, so the
        // number at 69 is at 94 there.
        const auto em = [&](double dx, double y, const QString& t) { return QStringLiteral("%1,%2|%3").arg(c.x + dx).arg(y).arg(t); };
        for (const QString& e : {em(0, 45, QStringLiteral("Cliente:")), em(18, 45, QStringLiteral("50  JOSE DA SILVA")),
                                 em(18, 50, QStringLiteral("RUA B 5 CENTRO")), em(18, 55, QStringLiteral("IJUI RS")), em(18, 60, QStringLiteral("10/03/2026")),
                                 em(58, 60, QStringLiteral("T1")), em(2, 29, QStringLiteral("LOJA TESTE")),
                                 em(2, 35, QStringLiteral("IJUI - RS   Fone: (55) 3332-1000")), em(20, 69, QStringLiteral("1")),
                                 em(47, 69, QStringLiteral("10/04/2026")), em(69, 72, QStringLiteral("25,00")), em(20, 94, QStringLiteral("2")),
                                 em(47, 94, QStringLiteral("10/05/2026"))})
            EXPECT_TRUE(p1.contains(e)) << e.toStdString();
        for (const QString& e : {em(18, 45, QStringLiteral("51  ANA PEREIRA")), em(20, 69, QStringLiteral("3")), em(69, 72, QStringLiteral("1.234,50"))})
            EXPECT_TRUE(p2.contains(e)) << e.toStdString();
        EXPECT_EQ(figuras(doc.pages[0]), c.modelo == 17 ? 2 : 3); // the logo, when read, and a bar code a band
        const QList<QStringList> codigos = codigosDoDocumento(doc, pasta.path());
        // Keys are compared page by page and in order, so a right key in the wrong place fails
        // too.
        EXPECT_EQ(codigos, (QList<QStringList>{{k1, k2}, {kb}}));
    }
}

TEST_F(CarnesLogo, ModelSixteenRepeatsItsHeaderWhenACustomersInstalmentsRunPastThePage)
{
    // Numbers 4 to 12 add nine instalments to the two of the set-up, eleven for JOSE.
    for (int p = 4; p <= 12; ++p) parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), p, 10_dec, QDate(2026, 3, 10));
    EmpresaCarne e;
    QList<LinhaCarneLogo> linhas;
    // The title alone is filled and company and logo are empty: the test is about the turn of the
    // page, and the bar codes remain the only pictures.
    for (const TituloCarne& t : todosMarcados(*receber)) linhas << LinhaCarneLogo{t, {}, {}, {}, {}, {}, {}};
    const vk::report::Document doc = PaginasComLogo(linhas, 16, e, QImage());
    // Eleven bands of JOSE: eight under the first header, three under the repeated one; then ANA.
    ASSERT_EQ(doc.pageCount(), 3);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(textos(doc.pages[size_t(i)]).contains(QStringLiteral("78,45|50  JOSE DA SILVA"))) << i;
    // Without a logo each picture is a bar code, so the count is that of the bands: eight on the
    // first page and three on the second, eleven in all.
    EXPECT_EQ(figuras(doc.pages[0]), 8);
    EXPECT_EQ(figuras(doc.pages[1]), 3);
    EXPECT_TRUE(textos(doc.pages[2]).contains(QStringLiteral("78,45|51  ANA PEREIRA")));
}

// Three instalments fill one page with three bands, each printed on two equal stubs.
TEST_F(CarnesLogo, ModelTwentyThreePrintsTwinStubsEachWithTheKeyInCode39)
{
    const vk::report::Document doc = previa("23 - Klimber", 23);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList p = textos(doc.pages[0]);
    // The left edges of the two stubs; each field is checked on both at the same distance from the
    // edge. The bands are 80 mm apart: the interest at 53 is at 133 in the second, and ANA's value
    // is at 213 in the third.
    for (const double x : {8.0, 107.0}) {
        const auto em = [&](double dx, double y, const QString& t) { return QStringLiteral("%1,%2|%3").arg(x + dx).arg(y).arg(t); };
        for (const QString& e : {em(2, 9.5, QStringLiteral("LOJA TESTE")), em(18, 21.5, QStringLiteral("50  JOSE DA SILVA")),
                                 em(18, 25.5, QStringLiteral("RUA B 5 CENTRO")), em(18, 29.5, QStringLiteral("IJUI RS")),
                                 em(3, 37, QStringLiteral("T1")), em(30, 37, QStringLiteral("1")), em(46, 37, QStringLiteral("10/03/2026")),
                                 em(70, 37, QStringLiteral("10/04/2026")), em(27, 53, QStringLiteral("0,00")), em(47, 53, QStringLiteral("25,00")),
                                 em(27, 133, textoValor(todosMarcados(*receber)[1].jurosDia)), em(18, 181.5, QStringLiteral("51  ANA PEREIRA")),
                                 em(72, 213, QStringLiteral("1.234,50"))})
            EXPECT_TRUE(p.contains(e)) << e.toStdString();
    }
    const QString k1 = QString::number(a1), k2 = QString::number(a2), kb = QString::number(b1);
    // Each key comes twice in a row, once for each stub, from the top band to the last.
    EXPECT_EQ(codigosDoDocumento(doc, pasta.path()), (QList<QStringList>{{k1, k1, k2, k2, kb, kb}}));
}

// Builds the booklet with its covers and back covers, then checks that the observation lines
// depend on their setting and that a missing logo changes nothing else.
TEST_F(CarnesLogo, ModelTwentyFivePrintsCoversBackCoversThenTheStubs)
{
    logo(true);
    // Lets the four observation lines onto the stubs; the loop below fills them.
    ajuste(QStringLiteral("chkCarne"), QStringLiteral("SIM"));
    for (int i = 1; i <= 4; ++i) ajuste(QStringLiteral("edtLinhacarne%1").arg(i), QStringLiteral("OBS LINHA %1").arg(i));
    const vk::report::Document doc = previa("25 - Wintaler", 25);
    // A cover is made for each customer and a stub for each instalment: two customers and three
    // instalments take one page for each kind.
    ASSERT_EQ(doc.pageCount(), 3); // two covers, two back covers, three stubs
    // The back covers are the second page, between the covers and the stubs. Their order matters
    // to whoever prints on both sides.
    const QStringList capa = textos(doc.pages[0]), verso = textos(doc.pages[1]), canhotos = textos(doc.pages[2]);
    for (const QString& e : {QStringLiteral("105,32|CARNÊ DE PAGAMENTO"), QStringLiteral("34,58|JOSE DA SILVA"), QStringLiteral("34,65|RUA B 5 CENTRO"),
                             QStringLiteral("34,72|IJUI RS"), QStringLiteral("105,126|CARNÊ DE PAGAMENTO"), QStringLiteral("34,152|ANA PEREIRA")})
        EXPECT_TRUE(capa.contains(e)) << e.toStdString();
    EXPECT_EQ(figuras(doc.pages[0]), 2);
    for (const QString& e : {QStringLiteral("105,22|LOJA TESTE"), QStringLiteral("105,30|RUA A 10"), QStringLiteral("105,36|CENTRO"),
                             QStringLiteral("105,42|Fone: (55) 3332-1000"), QStringLiteral("105,48|IJUI RS"), QStringLiteral("105,54|CNPJ: 12.345.678/0001-90"),
                             QStringLiteral("105,60|IE: 123"), QStringLiteral("105,116|LOJA TESTE")})
        EXPECT_TRUE(verso.contains(e)) << e.toStdString();
    // Covers, back covers and stubs share a step of 94 mm, so ANA, in the third band, is at 24 + 2
    // x 94 = 212. The observation lines go from 48 to 60, 4 mm each.
    for (const double x : {8.0, 107.0})
        for (const QString& e : {QStringLiteral("%1,24|50  JOSE DA SILVA").arg(x + 18), QStringLiteral("%1,48|OBS LINHA 1").arg(x + 3),
                                 QStringLiteral("%1,60|OBS LINHA 4").arg(x + 3), QStringLiteral("%1,69.5|0,00").arg(x + 27),
                                 QStringLiteral("%1,69.5|25,00").arg(x + 72), QStringLiteral("%1,212|ANA PEREIRA").arg(x + 18).replace(QStringLiteral("|ANA"), QStringLiteral("|51  ANA"))})
            EXPECT_TRUE(canhotos.contains(e)) << e.toStdString();
    EXPECT_EQ(figuras(doc.pages[2]), 6); // the logo on each stub, no bar code
    // Without "SIM" the observation lines stay off.
    ajuste(QStringLiteral("chkCarne"), QStringLiteral("NAO"));
    // This is the place of the first line on the left stub, 8 + 3 mm across; it must be empty with
    // the setting off.
    EXPECT_FALSE(textos(previa("25 - Wintaler", 25).pages[2]).contains(QStringLiteral("11,48|OBS LINHA 1")));
    // A missing logo leaves the booklet without it.
    logo(false);
    // All three pages are still made. The sum of the pictures on covers and stubs being zero shows
    // that none was put in the logo's place.
    const vk::report::Document semLogo = previa("25 - Wintaler", 25);
    ASSERT_EQ(semLogo.pageCount(), 3);
    EXPECT_EQ(figuras(semLogo.pages[0]) + figuras(semLogo.pages[2]), 0);
}

// One page with three bands, each made of the order stub at the left and the shop's strip beside
// it. The bands are 56 mm apart: the amount at 46.5 is at 158.5 in the third, which is ANA's.
TEST_F(CarnesLogo, ModelTwentyEightPrintsTheShopsStripAndTheOrderStub)
{
    const vk::report::Document doc = previa("28 - Carne Onsgard", 28);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList p = textos(doc.pages[0]);
    // The number of instalments in "1 de ..." is taken from the rows, so the text follows what the
    // insert stored.
    const QList<TituloCarne> l = todosMarcados(*receber);
    for (const QString& e : {QStringLiteral("11,12.5|1"), QStringLiteral("11,19.3|10/04/2026"), QStringLiteral("11,26.1|25,00"), QStringLiteral("11,32.9|T1"),
                             QStringLiteral("56,9.5|LOJA TESTE"), QStringLiteral("56,15|RUA A 10     CENTRO"),
                             QStringLiteral("56,18|IJUI - RS     Cep: 98700-000"),
                             QStringLiteral("56,21|Telefone: (55) 3332-1000     Celular: (55) 99999-1000"), QStringLiteral("175,10|T1"),
                             QStringLiteral("175,14|10/03/2026"), QStringLiteral("72,25.5|50  JOSE DA SILVA"), QStringLiteral("72,29|RUA B 5 CENTRO"),
                             QStringLiteral("72,32|IJUI RS   98700-000"), QStringLiteral("72,36|123.456.789-09"), QStringLiteral("121,36|3332-5050"),
                             QStringLiteral("165,36|99988-7766"), QStringLiteral("57,46.5|1 de %1").arg(l[0].totPar),
                             QStringLiteral("81,46.5|10/04/2026"), QStringLiteral("105,46.5|25,00"), QStringLiteral("72,148|11.222.333/0001-81"),
                             QStringLiteral("57,158.5|3 de %1").arg(l[2].totPar), QStringLiteral("105,158.5|1.234,50")})
        EXPECT_TRUE(p.contains(e)) << e.toStdString();
}

// The receipt's lines go to a page printer here and not to a port. The test prints to a PDF, reads
// its text and then reads every key from the rendered pages.
TEST_F(Carnes, ModelSixPrintsTheReceiptLinesAndEachKeyInCode39OnAPage)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("06 - Carne c/código barras - Spooler"));
    const QDate emi(2026, 3, 10);
    QList<int> chaves;
    // Twelve instalments are more than a page holds, and their keys are kept in the order of the
    // numbers to be compared below.
    for (int p = 1; p <= 12; ++p) chaves << parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), p, 25_dec, emi);
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERTCONTAPAGA(50, 3, 1, 3, 990, 0, QStringLiteral("0"), QStringLiteral("T1"), QString(), QStringLiteral("JOSE DA SILVA"), QString(),
                                 emi, emi, emi, 20_dec, 30_dec, 0_dec, 20_dec, 0_dec, 0_dec, 0_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("1"), QString(), QString());
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosReimpressao(*receber, {}));
    // With a file named here the printing goes into it, so the test needs no printer.
    s.arquivoImpressao = pasta.path() + QStringLiteral("/spooler.pdf");
    // Nothing marked: no printer is chosen, nothing printed.
    EXPECT_TRUE(s.btnImprimirClick());
    // The click before this one had nothing marked, so the file must not even have been created.
    EXPECT_FALSE(QFile::exists(s.arquivoImpressao));
    s.SpeedButton1Click();
    s.chkPrintEntrada->setChecked(true);
    EXPECT_TRUE(s.btnImprimirClick());
    const auto paginas = vk::test::pdfPages(s.arquivoImpressao);
    ASSERT_EQ(paginas.size(), 2); // twelve keys run onto a second page
    // The PDF's text comes back with its runs of blanks made one.
    QString texto;
    // Runs of blanks are made one here and in the expected texts below, since both sides must be
    // changed alike to be compared.
    for (const QString& l : paginas[0]) texto += l.simplified() + QLatin1Char('\n');
    for (const char* e : {"LOJA TESTE", " Cliente: 50 - JOSE DA SILVA", "Entrada:   N.P.: 1  Valor $: 20.00", "Titulo: T1  N.P.: 1  Valor $: 25,00",
                          "Vencimento: 10/04/2026   Juros ao Dia : 0,000 %"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(e).simplified())) << e;
    // The header's dashes are on the first page, as one title has one header; those on the second
    // page are the row that closes the carnê.
    EXPECT_TRUE(paginas[1].join(QLatin1Char('\n')).contains(QStringLiteral("------------------------------------------------")));
    // The same document, each key read back from the rendered pages, in order.
    QList<TituloCarne> marcados = s.tblTitulos();
    ordena(marcados);
    // Company and customer are given empty because only the bar codes are read from this document.
    const vk::report::Document doc = CarneSpooler(linhasRecibo(marcados, {}, [](int) { return ClienteCarne{}; }, {}));
    QStringList lidos;
    // The pages are joined into one list: the order of the keys matters here, not where the page
    // turns.
    for (const QStringList& l : codigosDoDocumento(doc, pasta.path())) lidos += l;
    QStringList esperados;
    for (int k : chaves) esperados << QString::number(k);
    EXPECT_EQ(lidos, esperados);
    // A route that names no installed printer is told and nothing is printed.
    ajuste(QStringLiteral("edtPrtCrnSpooler"), QStringLiteral("IMPRESSORA-QUE-NAO-HA"));
    // Without a file the printing goes by the printer named in the setting, which is what this
    // last part tests.
    s.arquivoImpressao.clear();
    dialogs.expect(QString::fromUtf8("não foi localizada no spooler do windows")).accept();
    EXPECT_FALSE(s.btnImprimirClick());
}

// The same carnê in graphic mode on a roll, through TfrmRdp: its lines are checked by number, the
// length of the roll by its parts, and the keys from the rendered page.
TEST_F(Carnes, ModelTwentyOnePrintsOnTheRollWithEachKeyInCode39)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("21 - Carnês c/ código barras ( Modo gráfico )"));
    const QDate emi(2026, 3, 10);
    const int a = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 33.33_dec, emi);
    const int b = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 2, 10_dec, emi);
    {
        vk::test::DadosDoTeste dados{receber.get()};
        receber->INSERTCONTAPAGA(50, 3, 1, 3, 990, 0, QStringLiteral("0"), QStringLiteral("T1"), QString(), QStringLiteral("JOSE DA SILVA"), QString(),
                                 emi, emi, emi, 20_dec, 30_dec, 0_dec, 20_dec, 0_dec, 0_dec, 0_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("1"), QString(), QString());
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Declared before the window that keeps a pointer to it, so it is destroyed after that window.
    TfrmRdp rdp;
    rdp.arquivoImpressao = pasta.path() + QStringLiteral("/rolo.pdf");
    TfrmSelecionarboletos s(contexto());
    // The window works on this report object, which lets the test look into it after the click.
    s.rdp = &rdp;
    s.carrega(titulosReimpressao(*receber, {}));
    EXPECT_TRUE(s.btnImprimirClick()); // nothing marked: no report
    // An unmarked list must leave the report closed and without pages.
    EXPECT_FALSE(rdp.aberto());
    EXPECT_EQ(rdp.documento().pageCount(), 0);
    s.SpeedButton1Click();
    s.chkPrintEntrada->setChecked(true);
    // The choice of the printer is the one window expected; accepting it sends the report to the
    // file named above.
    dialogs.respond([](QDialog& d) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(&d), nullptr);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(s.btnImprimirClick());
    QStringList l;
    for (QString x : QString::fromLatin1(rdp.textoImpressora(false)).split(QLatin1Char('\n'))) {
        // Line ends and trailing blanks are taken off so that an empty line compares as empty,
        // whatever it was padded with.
        x.remove(QLatin1Char('\r'));
        while (x.endsWith(QLatin1Char(' '))) x.chop(1);
        l << x;
    }
    const QString m(7, QLatin1Char(' ')); // column 8
    // A fatal check, because the lines below are read by index and a shorter list would be read
    // past its end.
    ASSERT_GE(l.size(), 34) << l.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(l.mid(0, 4), (QStringList{"", "", "", ""}));
    EXPECT_EQ(l[4], m + QStringLiteral("LOJA TESTE"));
    EXPECT_EQ(l[9], m + QStringLiteral(" Cliente: 50 - JOSE DA SILVA"));
    EXPECT_EQ(l[13], m + QStringLiteral("     CPF: 123.456.789-09"));
    // The entry stands between two empty lines, after the customer's header and before the first
    // instalment.
    EXPECT_EQ(l.mid(14, 3), (QStringList{"", m + QStringLiteral("    Entrada:   N.P.: 1  Valor $: 20.00"), ""}));
    EXPECT_EQ(l[17], m + QStringLiteral("    Titulo: T1  N.P.: 1  Valor $: 33,33"));
    EXPECT_EQ(l[18], m + QStringLiteral("Vencimento: 10/04/2026   Juros ao Dia : 0,000 %"));
    EXPECT_EQ(l.mid(19, 3), (QStringList{"", "", ""})); // the bar code's lines
    EXPECT_EQ(l[22], m + QStringLiteral("    Titulo: T1  N.P.: 2  Valor $: 10,00"));
    // The last due date is the 24th line, its bar code takes three more, and ten lines follow.
    EXPECT_EQ(rdp.comprimentoRolo(), 24 + 3 + 10);
    EXPECT_EQ(l[23], m + QStringLiteral("Vencimento: 10/05/2026   Juros ao Dia : 0,000 %")); // the last line: no dashes, no cut
    EXPECT_TRUE(QFile::exists(rdp.arquivoImpressao));
    // One list with two keys: the roll is a single page however long it is.
    EXPECT_EQ(codigosDoDocumento(rdp.documento(), pasta.path()), (QList<QStringList>{{QString::number(a), QString::number(b)}}));
}

// Checks the three models for pre-printed forms, where a field one column off misses its box. Each
// model is previewed, its text is cut into sheets, and the fields are looked up by sheet, line and
// column.
TEST_F(Carnes, TheFormModelsPrintEachFieldAtItsLineAndColumnOneFormAnInstalment)
{
    // Both customers get the IE and the identity, so which one is printed can depend only on the
    // kind of customer.
    rec(QStringLiteral("UPDATE CLIENTES SET IE = '0960012345', IDENTIDADE = '1234567' WHERE CODIGO IN (50, 51)"));
    rec(QStringLiteral("UPDATE CLIENTES SET ENDERECO = 'AV BRASIL 1', BAIRRO = 'SUL', CIDADE = 'IJUI', UF = 'RS', CEP = '98700-001' WHERE CODIGO = 51"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (3, 'MARIA')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QDate emi(2026, 3, 10);
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 25_dec, emi, 0.5_dec);
    parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 2, 1234.5_dec, emi);
    // One report object serves all the calls; each call of the lambda builds its own selection
    // window on it.
    TfrmRdp rdp;
    // Previews the model and returns its text as sheets of lines. `marca` false leaves the rows
    // unmarked. The text is read while the preview is open, inside the callback.
    const auto formularios = [&](const char* ajusteModelo, bool marca) {
        ajuste(QStringLiteral("edtMod_CarneReceber"), QString::fromUtf8(ajusteModelo));
        TfrmSelecionarboletos s(contexto());
        s.rdp = &rdp;
        s.carrega(titulosReimpressao(*receber, {}));
        if (marca) s.SpeedButton1Click();
        QList<QStringList> folhas;
        dialogs.inspect([&](QDialog& d) {
            EXPECT_NE(dynamic_cast<vk::report::PreviewWindow*>(&d), nullptr);
            // A form feed ends a sheet, so the split leaves an empty piece after the last one;
            // blank pieces are dropped below, and the count is then that of the printed forms.
            for (const QByteArray& f : rdp.textoImpressora(false).split('\f')) {
                QStringList l;
                for (const QByteArray& x : f.split('\n')) l << QString::fromLatin1(x).remove(QLatin1Char('\r'));
                if (!l.join(QString()).trimmed().isEmpty()) folhas << l;
            }
        }).reject();
        // The preview was closed by rejecting it, and the click still counts as done.
        EXPECT_TRUE(s.btnImprimirClick());
        return folhas;
    };
    // Sheet, line and column are counted from 1, as on the form. value() gives an empty result for
    // a place that does not exist, so a short sheet makes the check false and does not stop the
    // test.
    const auto em = [](const QList<QStringList>& f, int folha, int linha, int coluna, const QString& t) {
        return f.value(folha - 1).value(linha - 1).mid(coluna - 1, t.size()) == t;
    };
    // For values aligned to the right: `coluna` is where the text ends. "25,00" ending at 35 must
    // start at 31.
    const auto ate = [&](const QList<QStringList>& f, int folha, int linha, int coluna, const QString& t) {
        return em(f, folha, linha, coluna - int(t.size()) + 1, t);
    };
    // Nothing marked: an empty report is previewed.
    EXPECT_TRUE(formularios("14 - Glenmoor", false).isEmpty());

    auto f = formularios("14 - Glenmoor", true);
    ASSERT_EQ(f.size(), 2); // by customer code: JOSE, then ANA
    // Sheet 2 is ANA's, and most fields are checked there; sheet 1 is looked at where JOSE's data
    // differ.
    EXPECT_TRUE(em(f, 2, 4, 8, QStringLiteral("51")) && em(f, 2, 4, 14, QStringLiteral("ANA PEREIRA")));
    EXPECT_TRUE(em(f, 2, 5, 8, QStringLiteral("AV BRASIL 1     SUL")) && em(f, 2, 5, 74, QStringLiteral("ANA PEREIRA")));
    EXPECT_TRUE(em(f, 2, 5, 103, QStringLiteral("A9")) && em(f, 2, 5, 124, QStringLiteral("2")));
    EXPECT_TRUE(em(f, 2, 6, 8, QStringLiteral("IJUI / RS   CEP: 98700-001")) && em(f, 2, 6, 74, QStringLiteral("51")));
    // The lower part repeats the title, the number and the value, each in its own box of the same
    // line.
    EXPECT_TRUE(em(f, 2, 8, 8, QStringLiteral("A9")) && em(f, 2, 8, 30, QStringLiteral("2")) && em(f, 2, 8, 38, QStringLiteral("R$ 1.234,50")));
    EXPECT_TRUE(em(f, 2, 8, 74, QStringLiteral("10/05/2026")) && em(f, 2, 8, 103, QStringLiteral("R$ 1.234,50")));
    EXPECT_TRUE(em(f, 2, 10, 8, QStringLiteral("10/05/2026")));
    EXPECT_TRUE(em(f, 1, 4, 14, QStringLiteral("JOSE DA SILVA")) && em(f, 1, 8, 38, QStringLiteral("R$ 25,00")));

    f = formularios("19 - Rastow", true);
    ASSERT_EQ(f.size(), 2);
    EXPECT_TRUE(em(f, 2, 6, 80, QStringLiteral("10/03/2026")));
    // The title starts at its column, while the value ends at column 70 so that the cents line up
    // from form to form.
    EXPECT_TRUE(em(f, 2, 11, 40, QStringLiteral("A9")) && ate(f, 2, 11, 70, QStringLiteral("R$ 1.234,50")));
    EXPECT_TRUE(em(f, 2, 11, 80, QStringLiteral("A9/2")) && em(f, 2, 11, 95, QStringLiteral("10/05/2026")));
    EXPECT_TRUE(ate(f, 2, 15, 134, QStringLiteral("51")));
    EXPECT_TRUE(em(f, 2, 16, 55, QStringLiteral("ANA PEREIRA")) && em(f, 2, 17, 55, QStringLiteral("AV BRASIL 1     SUL")));
    EXPECT_TRUE(em(f, 2, 18, 55, QStringLiteral("IJUI")) && em(f, 2, 18, 120, QStringLiteral("RS")));
    EXPECT_TRUE(em(f, 2, 19, 55, QStringLiteral("IJUI")) && em(f, 2, 19, 120, QStringLiteral("98700-001")));
    // A company ("J"): CNPJ and IE; a person ("F"): CPF and identity.
    EXPECT_TRUE(em(f, 2, 20, 55, QStringLiteral("11.222.333/0001-81")) && em(f, 2, 20, 106, QStringLiteral("0960012345")));
    EXPECT_TRUE(em(f, 1, 20, 55, QStringLiteral("123.456.789-09")) && em(f, 1, 20, 106, QStringLiteral("1234567")));
    // The words are printed without accents and this line takes the first 60 characters.
    EXPECT_TRUE(em(f, 2, 22, 55, RemoveAcentos(ValorPorExtenso(1234.5_dec)).left(60)));

    f = formularios("22 - Feldrin", true);
    ASSERT_EQ(f.size(), 2);
    // The name is compared with the blanks after it, so anything printed there before the second
    // stub at column 45 would be found.
    EXPECT_TRUE(em(f, 1, 2, 5, QStringLiteral("JOSE DA SILVA                 ")) && em(f, 1, 2, 45, QStringLiteral("JOSE DA SILVA")));
    EXPECT_TRUE(em(f, 1, 3, 5, QStringLiteral("RUA B 5")) && em(f, 1, 3, 45, QStringLiteral("RUA B 5")));
    EXPECT_TRUE(em(f, 1, 4, 5, QStringLiteral("IJUI RS            CEP:98700-000")));
    EXPECT_TRUE(em(f, 1, 4, 45, QStringLiteral("IJUI RS       98700-000")));
    EXPECT_TRUE(em(f, 1, 6, 5, QStringLiteral("1 - MARIA")) && em(f, 1, 6, 22, QStringLiteral("50")) && em(f, 1, 6, 31, QStringLiteral("T1")));
    // The same three fields again on the second stub of the line, without the seller's name.
    EXPECT_TRUE(em(f, 1, 6, 48, QStringLiteral("1")) && em(f, 1, 6, 53, QStringLiteral("50")) && em(f, 1, 6, 62, QStringLiteral("T1")));
    EXPECT_TRUE(em(f, 1, 8, 5, QStringLiteral("1")) && em(f, 1, 8, 9, QStringLiteral("10/04/2026")) && em(f, 1, 8, 20, QStringLiteral("R$")));
    EXPECT_TRUE(ate(f, 1, 8, 35, QStringLiteral("25,00")) && em(f, 1, 8, 44, QStringLiteral("1")) && ate(f, 1, 8, 65, QStringLiteral("25,00")));
    const vk::Decimal jurosDia = todosMarcados(*receber)[0].jurosDia;
    // Makes sure that the next line looks for a real amount. Half a per cent of 25.00 is 0.125,
    // midway between two cents, so the expected text comes from the row through textoValor and not
    // from a figure written here.
    EXPECT_GT(jurosDia, 0_dec);
    EXPECT_TRUE(em(f, 1, 10, 5, textoValor(jurosDia)));
    EXPECT_TRUE(ate(f, 2, 8, 35, QStringLiteral("1.234,50")));
}

} // namespace
