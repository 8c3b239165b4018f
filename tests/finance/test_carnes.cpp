// The shop's carnês: the receipt-printer carnês read back from a pseudo-terminal standing for the
// printer (lines written by hand, each model's bar-code command with the whole key, feed lines
// and cut), the count of the marked carnês, the reprint filter's cases and its bad input, and
// the booklet offered after a title typed by hand.
#include "finance/receivables/windows/frmReceber_GerarTitulos.h"
#include "finance/receivables/windows/JanelaReceber.h"
#include "finance/slips/frmImprissaoboletos.h"
#include "finance/slips/frmSelecionarboletos.h"
#include "finance/slips/PaginasCarne.h"
#include "finance/slips/rules/Carnes.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/devices/PortasTeste.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/SqlDireto.h>
#include <base/ValorPorExtenso.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>
#include <platform/os/Drives.h>
#include <QDir>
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

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using namespace vk::carne;
using vk::literals::operator""_dec;

namespace {

class Carnes : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        vk::dados::executaSql(*gerencia, QStringLiteral("UPDATE EMPRESA SET NOME = 'LOJA TESTE', ENDERECO = 'RUA A 10', CIDADEUF = 'IJUI - RS', "
                                                        "IE = '123' WHERE CODIGO = 1"), {});
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
        gerencia->CarregaEmpresas(1);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO, ENDERECO, BAIRRO, CIDADE, UF, CEP, TIPOCLI, CPF) "
                           "VALUES (50, 'JOSE DA SILVA', 'A', '1', 'RUA B 5', 'CENTRO', 'IJUI', 'RS', '98700-000', 'F', '123.456.789-09')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO, TIPOCLI, CNPJ) "
                           "VALUES (51, 'ANA PEREIRA', 'A', '2', 'J', '11.222.333/0001-81')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (52, 'BETO INATIVO', 'I', '1')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    int parcela(int cli, const QString& nome, const QString& titulo, int nro, const vk::Decimal& valor, const QDate& emissao,
                const vk::Decimal& taxa = 0_dec)
    {
        receber->INSERTCONTA(cli, 3, nro, 3, QStringLiteral("F"), titulo, QString(), nome, emissao, emissao.addMonths(nro), valor,
                             valor * vk::Decimal(3), taxa, 0_dec, QStringLiteral("CR"), QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("1"), QString());
        EXPECT_TRUE(receber->dtmReceberCommit());
        return rec(QStringLiteral("SELECT MAX(COD_BARRAS) FROM CONTASARECEBER")).toInt();
    }
    ScriptedDialogs dialogs;
};

QByteArray linhasCr(std::initializer_list<const char*> l)
{
    QByteArray b;
    for (const char* s : l) b += QByteArray(s) + "\r\n";
    return b;
}

// The company and customer lines are fitted to 48 columns; the document line is not.
QByteArray cabecalhoJose()
{
    QByteArray b;
    for (const char* l : {"LOJA TESTE", "RUA A 10", "IJUI - RS", "CNPJ: 12.345.678/0001-90    / IE: 123",
                          "------------------------------------------------", " Cliente: 50 - JOSE DA SILVA", "Endereco: RUA B 5",
                          "  Bairro: CENTRO", "  Cidade: IJUI/RS  98700-000"})
        b += QByteArray(l).leftJustified(48, ' ') + "\r\n";
    return b + "     CPF: 123.456.789-09\r\n";
}

QByteArray fim(int avanco)
{
    QByteArray b = "------------------------------------------------\r\n";
    for (int i = 0; i < avanco; ++i) b += "." + QByteArray(40, ' ') + "\r\n";
    return b + "\x1bm";
}

TEST(CarnesModelos, TheModelAndTheFeedLinesFromTheSettingsAndEveryBarCodeCarriesTheWholeKey)
{
    EXPECT_EQ(modeloCarne(QStringLiteral("04 - Modelo Quelvar")), 4);
    EXPECT_EQ(modeloCarne(QStringLiteral("26 - Bematech N.F. c/código barras - USB")), 26);
    EXPECT_EQ(modeloCarne(QString()), 0);
    EXPECT_EQ(linhasAvanco(QString()), 7);
    EXPECT_EQ(linhasAvanco(QStringLiteral("0")), 7);
    EXPECT_EQ(linhasAvanco(QStringLiteral("3")), 3);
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
    for (const auto& c : casos) EXPECT_EQ(comandoBarras(c.modelo, c.chave), c.bytes) << c.modelo << " " << c.chave;
}

TEST_F(Carnes, AReceiptCarneReachesItsPortLineByLine)
{
    TerminalImpressora terminal;
    ASSERT_TRUE(terminal.ok());
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("11 - Daruma N.F. c/código barras"));
    ajuste(QStringLiteral("edtPrtCrnSpooler"), terminal.escravo);
    ajuste(QStringLiteral("Linha_Eject_CNF"), QStringLiteral("2"));
    const QDate emi(2026, 3, 10);
    const int a = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 33.33_dec, emi);
    const int b = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 2, 1234.5_dec, emi, 0.5_dec);
    const int c = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T2"), 1, 10_dec, emi);
    // The entry: the first instalment of T1 already received.
    receber->INSERTCONTAPAGA(50, 3, 1, 3, 990, 0, QStringLiteral("0"), QStringLiteral("T2"), QString(), QStringLiteral("JOSE DA SILVA"), QString(),
                             emi, emi, emi, 20_dec, 30_dec, 0_dec, 20_dec, 0_dec, 0_dec, 0_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("1"), QString(), QString());
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmSelecionarboletos s(contexto());
    QList<TituloCarne> l = titulosReimpressao(*receber, {});
    ASSERT_EQ(l.size(), 3);
    s.carrega(l);
    // Nothing marked: nothing printed, no port opened.
    EXPECT_TRUE(s.btnImprimirClick());
    EXPECT_TRUE(terminal.lido().isEmpty());
    s.SpeedButton1Click();
    s.chkPrintEntrada->setChecked(true);
    EXPECT_TRUE(s.btnImprimirClick());
    const auto barras = [](int k) { return comandoBarras(11, k) + "\r\n"; };
    // Two titles of one customer: the header twice; two instalments of one title: once.
    const QByteArray esperado = cabecalhoJose()
        + linhasCr({"    Titulo: T1  N.P.: 1  Valor $: 33,33", "Vencimento: 10/04/2026   Juros ao Dia : 0,000 %"}) + barras(a)
        + linhasCr({"    Titulo: T1  N.P.: 2  Valor $: 1.234,50", "Vencimento: 10/05/2026   Juros ao Dia $: 6,17"}) + barras(b)
        + cabecalhoJose() + linhasCr({"    Entrada:   N.P.: 1  Valor $: 20.00"})
        + linhasCr({"    Titulo: T2  N.P.: 1  Valor $: 10,00", "Vencimento: 10/04/2026   Juros ao Dia : 0,000 %"}) + barras(c) + fim(2);
    EXPECT_EQ(terminal.lido(), esperado);
}

TEST_F(Carnes, APortThatCannotBeOpenedIsTold)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("20 - Elgin N.F. c/ código barras"));
    ajuste(QStringLiteral("edtPrtCrnSpooler"), QStringLiteral("/nao/existe/porta"));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 10_dec, QDate(2026, 3, 10));
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosDoTitulo(*receber, 50, QStringLiteral("T1")));
    dialogs.expect(QString::fromUtf8("Não foi possível imprimir o carnê na porta")).accept();
    EXPECT_FALSE(s.btnImprimirClick());
}

TEST_F(Carnes, AModelOfTheListNotYetPrintedIsToldAndAnUnknownOnePrintsNothing)
{
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 10_dec, QDate(2026, 3, 10));
    struct Caso {
        const char* ajuste;
        bool avisa;
    } casos[] = {{"16 - Carne com logo centro", true}, {"28 - Carne Onsgard", true},   {"25 - Wintaler", true},
                 {"14 - Glenmoor", true},           {"6", true},             {"", false},
                 {"99 - Outro", false},             {"xx", false}};
    for (const Caso& c : casos) {
        ajuste(QStringLiteral("edtMod_CarneReceber"), QString::fromUtf8(c.ajuste));
        TfrmSelecionarboletos s(contexto());
        s.carrega(titulosDoTitulo(*receber, 50, QStringLiteral("T1")));
        if (c.avisa)
            dialogs.expect(QString::fromUtf8("O modelo de carnê \"%1\" não está disponível nesta versão").arg(QString::fromUtf8(c.ajuste))).accept();
        EXPECT_EQ(s.btnImprimirClick(), !c.avisa) << c.ajuste;
        // Nothing marked: nothing to print, nothing said.
        s.SpeedButton2Click();
        EXPECT_TRUE(s.btnImprimirClick()) << c.ajuste;
        EXPECT_EQ(dialogs.pending(), 0) << c.ajuste;
    }
}

TEST_F(Carnes, TheCountOfTheMarkedCarnes)
{
    const QDate emi(2026, 3, 10);
    for (int n = 2; n <= 4; ++n) parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), n, 10_dec, emi);
    receber->INSERTCONTAPAGA(50, 3, 1, 4, 991, 0, QStringLiteral("0"), QStringLiteral("T1"), QString(), QStringLiteral("JOSE DA SILVA"), QString(),
                             emi, emi, emi, 10_dec, 40_dec, 0_dec, 10_dec, 0_dec, 0_dec, 0_dec, 0_dec, 0_dec, QString(), QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("1"), QString(), QString());
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosReimpressao(*receber, {}));
    s.SpeedButton1Click();
    s.SpeedButton3Click();
    EXPECT_EQ((QStringList{s.lblAbertos->text(), s.lblPagos->text(), s.lblTotal->text()}),
              (QStringList{"Em aberto: 3", "    Pagos: 1", "    Total: 4"}));
    s.SpeedButton2Click();
    EXPECT_TRUE(s.lblAbertos->isHidden());
    for (const TituloCarne& t : s.tblTitulos()) EXPECT_FALSE(t.marcado);
}

TEST_F(Carnes, TheReprintFilterCasesAndItsBadInput)
{
    parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("X-9"), 1, 10_dec, QDate(2026, 2, 1));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("AB12"), 1, 10_dec, QDate(2026, 3, 1));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("AB7"), 1, 10_dec, QDate(2026, 1, 1));
    parcela(52, QStringLiteral("BETO INATIVO"), QStringLiteral("Z1"), 1, 10_dec, QDate(2026, 1, 1));
    TfrmImprissaoboletos f(contexto());
    QList<TituloCarne> vistos;
    const auto roda = [&] {
        dialogs.inspect([&](QDialog& d) { vistos = static_cast<TfrmSelecionarboletos&>(d).tblTitulos(); }).accept();
        EXPECT_TRUE(f.btnImprimirClick());
        QStringList l;
        for (const TituloCarne& t : vistos) l << t.titulo + (t.marcado ? QStringLiteral("*") : QString());
        return l;
    };
    // The default: active customers only, by name then issue date, all unmarked.
    EXPECT_FALSE(f.edtTitulo->isEnabled());
    EXPECT_EQ(roda(), (QStringList{"X-9", "AB7", "AB12"}));
    f.chkAtivo->setChecked(false);
    EXPECT_EQ(roda(), (QStringList{"X-9", "Z1", "AB7", "AB12"}));
    f.chkTitulo->setChecked(true);
    EXPECT_TRUE(f.edtTitulo->isEnabled());
    f.edtTitulo->setText(QStringLiteral("AB1"));
    EXPECT_EQ(roda(), QStringList{"AB12"});
    // Typed texts are bound: a quote is only a character of the number.
    f.edtTitulo->setText(QStringLiteral("' OR 1=1 --"));
    EXPECT_TRUE(roda().isEmpty());
    f.chkTitulo->setChecked(false);
    // Name and code of two customers: nothing.
    f.chkNome->setChecked(true);
    f.edtCliente->setCurrentIndex(f.edtCliente->findData(51));
    f.chkCodigo->setChecked(true);
    f.edtCodigo->setText(QStringLiteral("50"));
    EXPECT_TRUE(roda().isEmpty());
    f.chkNome->setChecked(false);
    EXPECT_EQ(roda(), (QStringList{"AB7", "AB12"}));
    f.chkCodigo->setChecked(false);
    f.chkCredito->setChecked(true);
    f.edtCredito->setCurrentIndex(1); // "2 - Restrito"
    EXPECT_EQ(roda(), QStringList{"X-9"});
    f.chkCredito->setChecked(false);
    f.chkData->setChecked(true);
    f.edtDataIni->setDate(QDate(2026, 1, 1));
    f.edtDataFim->setDate(QDate(2026, 2, 1));
    EXPECT_EQ(roda(), (QStringList{"X-9", "Z1", "AB7"}));
    f.chkEmpresa->setChecked(true);
    EXPECT_EQ(f.edtEmpresa->text(), QStringLiteral("0"));
    EXPECT_TRUE(roda().isEmpty());
    f.edtEmpresa->setText(QStringLiteral("1"));
    EXPECT_EQ(roda().size(), 3);
    // Refused before reading.
    const struct {
        const char *de, *ate, *empresa, *codigo, *mensagem;
    } ruins[] = {
        {"2026-02-01", "2026-01-01", "1", "", "Data inicial maior que a data final."},
        {"2026-01-01", "2026-02-01", "abc", "", "Empresa inválida."},
        {"2026-01-01", "2026-02-01", "-1", "", "Empresa inválida."},
        {"2026-01-01", "2026-02-01", "", "", "Empresa inválida."},
        {"2026-01-01", "2026-02-01", "1", "x", "Código do cliente inválido."},
        {"2026-01-01", "2026-02-01", "1", "", "Código do cliente inválido."},
    };
    f.chkCodigo->setChecked(true);
    for (const auto& r : ruins) {
        f.edtDataIni->setDate(QDate::fromString(QLatin1String(r.de), Qt::ISODate));
        f.edtDataFim->setDate(QDate::fromString(QLatin1String(r.ate), Qt::ISODate));
        f.edtEmpresa->setText(QLatin1String(r.empresa));
        f.edtCodigo->setText(QLatin1String(r.codigo));
        dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(r.mensagem)).accept();
        EXPECT_FALSE(f.btnImprimirClick()) << r.mensagem;
    }
}

TEST_F(Carnes, TheBookletOfATitleTypedByHand)
{
    TerminalImpressora terminal;
    ASSERT_TRUE(terminal.ok());
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("20 - Elgin N.F. c/ código barras"));
    ajuste(QStringLiteral("edtPrtCrnSpooler"), terminal.escravo);
    ajuste(QStringLiteral("chkPrintCarne"), QStringLiteral("SIM"));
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
    f.edtEmis->setDate(QDate(2026, 1, 31));
    f.btnGeraParcelasClick();
    dialogs.expect(QStringLiteral("Confirma contas a receber")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Imprimir carnês ?")).click(QStringLiteral("Confirma"));
    f.btnSalvarClick();
    const QStringList chaves = linhasEm(*receber, QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER ORDER BY NRO_PAR"));
    ASSERT_EQ(chaves.size(), 2);
    const QByteArray lido = terminal.lido();
    EXPECT_TRUE(lido.startsWith(cabecalhoJose())) << lido.toStdString();
    for (const QString& k : chaves) EXPECT_TRUE(lido.contains(comandoBarras(20, k.toLongLong()))) << k.toStdString();
    EXPECT_TRUE(lido.contains("Vencimento: 28/02/2026") && lido.contains("Vencimento: 31/03/2026"));
    EXPECT_TRUE(lido.endsWith(fim(7)));
}

// The texts of a page, each with where it stands: "x,y|text".
QStringList textos(const vk::report::Page& p)
{
    QStringList l;
    for (const auto& item : p.items)
        if (const auto* t = std::get_if<vk::report::TextItem>(&item)) l << QStringLiteral("%1,%2|%3").arg(t->xMm).arg(t->yMm).arg(t->text);
    return l;
}
int figuras(const vk::report::Page& p)
{
    int n = 0;
    for (const auto& item : p.items) n += std::holds_alternative<vk::report::PictureItem>(item) ? 1 : 0;
    return n;
}

TEST(CarnesDuplicata, TheRowOfEachPayerAndTheAmountInWordsOnTwoLines)
{
    TituloCarne t;
    t.codCli = 51;
    t.titulo = QStringLiteral("77 - 1");
    t.parcela = 2;
    t.emissao = QDate(2026, 3, 10);
    t.vencimento = QDate(2026, 4, 10);
    t.vlrPar = 1234567.89_dec;
    const EmpresaDuplicata e{QStringLiteral("LOJA TESTE"), QStringLiteral("RUA A 10"), QStringLiteral("98700-000"), QStringLiteral("IJUI - RS"),
                             QStringLiteral("12.345.678/0001-90"), QStringLiteral("123")};
    const struct {
        const char* tipo;
        const char *doc, *ie;
    } casos[] = {{"J", "11.222.333/0001-81", "IE-9"}, {"F", "123.456.789-09", "RG-1"}, {"", "123.456.789-09", "RG-1"}};
    for (const auto& c : casos) {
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
    const LinhaDuplicata d = linhaDuplicata(t, e, {});
    const QString extenso = ValorPorExtenso(t.vlrPar);
    ASSERT_GT(extenso.size(), 60);
    EXPECT_EQ(d.vlrExt, extenso.left(60));
    EXPECT_EQ(d.vlrExt + d.vlrExt2, extenso.left(140));
    // One page each, its fields in their places; a logo only when there is one.
    const vk::report::Document doc = PaginasDuplicata({d, d}, QImage(), QDate(2026, 3, 11));
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList p = textos(doc.pages[0]);
    for (const QString& esperado : {QStringLiteral("115,12|LOJA TESTE"), QStringLiteral("82.5,64|1.234.567,89"), QStringLiteral("40,64|77 - 1"),
                                    QStringLiteral("125,64|77 - 1 / 2"), QStringLiteral("160,64|10/04/2026"),
                                    QStringLiteral("178,38|10/03/2026"), QStringLiteral("42,125|") + d.vlrExt,
                                    QStringLiteral("42,133|") + d.vlrExt2, QStringLiteral("28,172|11/03/2026"),
                                    QStringLiteral("20,153|Na inportância acima que pagarei (emos) a LOJA TESTE")})
        EXPECT_TRUE(p.contains(esperado)) << esperado.toStdString();
    EXPECT_EQ(figuras(doc.pages[0]), 0);
    QImage logo(40, 30, QImage::Format_RGB32);
    logo.fill(Qt::black);
    EXPECT_EQ(figuras(PaginasDuplicata({d}, logo, QDate(2026, 3, 11)).pages[0]), 1);
}

TEST_F(Carnes, TheDuplicataIsPreviewedEvenWithoutItsLogoFile)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("27 - Duplicata Mercantil"));
    ajuste(QStringLiteral("edtImagemOS1"), QStringLiteral("/nao/existe/"));
    ajuste(QStringLiteral("edtImagemOS2"), QStringLiteral("logo.jpg"));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 10_dec, QDate(2026, 3, 10));
    parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 2, 10_dec, QDate(2026, 3, 10));
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosDoTitulo(*receber, 50, QStringLiteral("T1")));
    int paginas = 0;
    dialogs.inspect([&](QDialog& d) {
        auto* p = dynamic_cast<vk::report::PreviewWindow*>(&d);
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

TEST_F(Carnes, ModelFourPrintsTwoStubsABandFourBandsAPage)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("04 - Modelo Quelvar"));
    const QDate emi(2026, 3, 10);
    for (int p = 1; p <= 4; ++p) parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), p, 25_dec, emi);
    parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 1, 1234.5_dec, emi);
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosReimpressao(*receber, {}));
    s.SpeedButton1Click();
    int previas = 0;
    dialogs.inspect([&](QDialog& d) { previas += dynamic_cast<vk::report::PreviewWindow*>(&d) ? 1 : 0; }).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(s.btnImprimirClick());
    EXPECT_EQ(previas, 1);
    QList<TituloCarne> marcados = s.tblTitulos();
    ordena(marcados);
    const vk::report::Document doc = s.carnes(4, marcados);
    ASSERT_EQ(doc.pageCount(), 2); // five instalments: four bands, then one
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
    for (const QString& esperado : {QStringLiteral("38,14|ANA PEREIRA"), QStringLiteral("136,26|A9"), QStringLiteral("136,32|1"),
                                    QStringLiteral("136,38|1.234,50")})
        EXPECT_TRUE(p2.contains(esperado)) << esperado.toStdString();
    EXPECT_FALSE(p2.contains(QStringLiteral("38,76|JOSE DA SILVA")));
}

// ---- A Code 39 reader over one row of the page rendered at 600 dpi ----
QString leCode39(const uchar* linha, int n)
{
    int i = 0, fim = n;
    while (i < n && linha[i] >= 128) ++i;
    while (fim > i && linha[fim - 1] >= 128) --fim;
    std::vector<int> runs;
    while (i < fim) {
        const bool preto = linha[i] < 128;
        int j = i;
        while (j < fim && (linha[j] < 128) == preto) ++j;
        runs.push_back(j - i);
        i = j;
    }
    if (runs.size() < 19 || (runs.size() + 1) % 10 != 0) return {};
    const int menor = *std::min_element(runs.begin(), runs.end());
    // Five bars and four spaces a character, wide ones marked 1; the narrow gap between them.
    static const std::pair<const char*, char> tabela[] = {{"000110100", '0'}, {"100100001", '1'}, {"001100001", '2'}, {"101100000", '3'},
                                                          {"000110001", '4'}, {"100110000", '5'}, {"001110000", '6'}, {"000100101", '7'},
                                                          {"100100100", '8'}, {"001100100", '9'}, {"010010100", '*'}};
    QString r;
    for (size_t k = 0; k + 9 <= runs.size(); k += 10) {
        QByteArray p;
        for (size_t m = 0; m < 9; ++m) p += runs[k + m] > menor * 2 ? '1' : '0';
        char c = '?';
        for (const auto& [padrao, ch] : tabela)
            if (p == padrao) c = ch;
        r += QLatin1Char(c);
    }
    return r;
}

// The Code 39 between `de` and `ate` millimetres from the top of page `pagina`, and between
// `esq` and `dir` millimetres from its left (inside the frame that holds it).
QString leCode39DaPagina(const QString& pdf, int pagina, double de, double ate, double esq, double dir, const QString& pasta)
{
    const QString base = pasta + QStringLiteral("/pagina");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"), QStringLiteral("-f"),
                                         QString::number(pagina), QStringLiteral("-l"), QString::number(pagina), QStringLiteral("-singlefile"),
                                         pdf, base});
    p.waitForFinished(60000);
    QImageReader::setAllocationLimit(1024); // a page at 600 dpi
    QImage img(base + QStringLiteral(".pgm"));
    if (img.isNull()) return {};
    img = img.convertToFormat(QImage::Format_Grayscale8);
    const double pxMm = img.height() / 297.0;
    const int x0 = int(esq * pxMm), x1 = std::min(int(dir * pxMm), img.width());
    int melhor = -1, maxBordas = 0;
    for (int y = int(de * pxMm); y < int(ate * pxMm) && y < img.height(); ++y) {
        const uchar* l = img.constScanLine(y) + x0;
        int bordas = 0;
        for (int x = 1; x < x1 - x0; ++x) bordas += (l[x] < 128) != (l[x - 1] < 128);
        if (bordas > maxBordas) {
            maxBordas = bordas;
            melhor = y;
        }
    }
    return melhor < 0 ? QString() : leCode39(img.constScanLine(melhor) + x0, x1 - x0);
}

TEST_F(Carnes, ModelEightPrintsItsStubsWithTheLogoAndTheKeyInCode39)
{
    ajuste(QStringLiteral("edtMod_CarneReceber"), QStringLiteral("08 - Pellworth"));
    const QDate emi(2026, 3, 10);
    const int a = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 25_dec, emi);
    const int b = parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 2, 1234.5_dec, emi);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    vk::os::setProgramFolder(pasta.path() + QLatin1Char('/'));
    struct Volta {
        ~Volta() { vk::os::setProgramFolder(QString()); }
    } volta;
    TfrmSelecionarboletos s(contexto());
    s.carrega(titulosReimpressao(*receber, {}));
    s.SpeedButton1Click();
    QList<TituloCarne> marcados = s.tblTitulos();
    ordena(marcados);
    // No logo file: the page prints without it.
    vk::report::Document doc = s.carnes(8, marcados);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(figuras(doc.pages[0]), 2); // the two bar codes alone
    QImage logo(60, 24, QImage::Format_RGB32);
    logo.fill(Qt::gray);
    ASSERT_TRUE(QDir().mkpath(pasta.path() + QStringLiteral("/logoclientes")));
    ASSERT_TRUE(logo.save(pasta.path() + QStringLiteral("/logoclientes/logo_Pellworth.jpg")));
    doc = s.carnes(8, marcados);
    EXPECT_EQ(figuras(doc.pages[0]), 6); // each band: two logos and its bar code
    const QStringList p1 = textos(doc.pages[0]);
    for (const QString& esperado : {QStringLiteral("60,11|JOSE DA SILVA"), QStringLiteral("60,17|RUA B 5"), QStringLiteral("11,27.5|10/04/2026"),
                                    QStringLiteral("56,27.5|10/03/2026"), QStringLiteral("91,27.5|25,00"), QStringLiteral("11,37.5|T1"),
                                    QStringLiteral("147,90|ANA PEREIRA"), QStringLiteral("168,100.5|1.234,50"), QStringLiteral("183,109.5|2")})
        EXPECT_TRUE(p1.contains(esperado)) << esperado.toStdString();
    const QString pdf = pasta.path() + QStringLiteral("/carne.pdf");
    QString erro;
    ASSERT_TRUE(vk::report::writePdf(doc, pdf, &erro)) << erro.toStdString();
    // Each band's Code 39 reads back to its own instalment's key.
    EXPECT_EQ(leCode39DaPagina(pdf, 1, 8 + 49, 8 + 59, 135, 201, pasta.path()), QStringLiteral("*%1*").arg(a));
    EXPECT_EQ(leCode39DaPagina(pdf, 1, 78 + 49, 78 + 59, 135, 201, pasta.path()), QStringLiteral("*%1*").arg(b));
    // The window previews it.
    int previas = 0;
    dialogs.inspect([&](QDialog& d) { previas += dynamic_cast<vk::report::PreviewWindow*>(&d) ? 1 : 0; }).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(s.btnImprimirClick());
    EXPECT_EQ(previas, 1);
}

TEST_F(Carnes, ModelsTenAndTwentyFourPrintSignatureStubsWithTheKeyInCode39)
{
    const QDate emi(2026, 3, 10);
    const int a = parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), 1, 25_dec, emi);
    const int b = parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 3, 1234.5_dec, emi);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    struct Caso {
        const char* ajuste;
        int modelo;
        double faixa;
    } casos[] = {{"10 - Modelo Morrask", 10, 60}, {"24 - Yarrowby", 24, 66}};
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
        ASSERT_EQ(doc.pageCount(), 1);
        const QStringList p1 = textos(doc.pages[0]);
        const double y2 = 8 + c.faixa + 4; // the second band's top
        for (const QString& esperado :
             {QStringLiteral("25,22|JOSE DA SILVA"), QStringLiteral("122,22|JOSE DA SILVA"), QStringLiteral("71,28|25,00"),
              QStringLiteral("27,28|1"), QStringLiteral("35,28|T1"), QStringLiteral("51,34|10/04/2026"), QStringLiteral("29,40|___ / ___ / ______"),
              QStringLiteral("122,%1|ANA PEREIRA").arg(y2 + 14), QStringLiteral("168,%1|1.234,50").arg(y2 + 20),
              QStringLiteral("148,%1|10/06/2026").arg(y2 + 26), QStringLiteral("153,%1|Assinatura").arg(y2 + c.faixa - 9)})
            EXPECT_TRUE(p1.contains(esperado)) << esperado.toStdString();
        const QString pdf = pasta.path() + QStringLiteral("/carne%1.pdf").arg(c.modelo);
        QString erro;
        ASSERT_TRUE(vk::report::writePdf(doc, pdf, &erro)) << erro.toStdString();
        // The right stub's corner of each band holds its own instalment's key.
        EXPECT_EQ(leCode39DaPagina(pdf, 1, 8 + 3, 8 + 10, 150, 201.5, pasta.path()), QStringLiteral("*%1*").arg(a));
        EXPECT_EQ(leCode39DaPagina(pdf, 1, y2 + 3, y2 + 10, 150, 201.5, pasta.path()), QStringLiteral("*%1*").arg(b));
    }
}

TEST_F(Carnes, ModelsTwelveAndThirteenPrintTheirVouchersFourToAPage)
{
    const QDate emi(2026, 3, 10);
    for (int p = 1; p <= 4; ++p) parcela(50, QStringLiteral("JOSE DA SILVA"), QStringLiteral("T1"), p, 25_dec, emi);
    parcela(51, QStringLiteral("ANA PEREIRA"), QStringLiteral("A9"), 1, 1234.5_dec, emi);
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
        ASSERT_EQ(doc.pageCount(), 2);
        const QStringList p1 = textos(doc.pages[0]), p2 = textos(doc.pages[1]);
        for (const QString& e : c.primeira) EXPECT_TRUE(p1.contains(e)) << e.toStdString();
        for (const QString& e : c.segunda) EXPECT_TRUE(p2.contains(e)) << e.toStdString();
    }
}

} // namespace
