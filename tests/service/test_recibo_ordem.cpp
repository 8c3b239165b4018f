// The order's receipt-printer models as markup lines written by hand: a quotation of the
// workshop (zero totals left out, no feed lines), a billed assistance order with its payment
// split, a surcharge, a 61-character report line in two pieces and three feed lines under the
// logo; the authorization with its services in pieces; the settings read.
#include "OrdemFixture.h"

#include <devices/drivers/Drivers.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <service/ReciboOrdem.h>
#include <service/frmOrdemServico_v2_Print.h>
#include <tests/devices/PortasTeste.h>
#include <tests/devices/SimuladorTeste.h>

#include <QPushButton>
#include <QRadioButton>

#include <QDate>

namespace {

using namespace vk::os;

EmpresaRecibo empresa()
{
    return {QStringLiteral("OFICINA TESTE"), QStringLiteral("RUA A 10"), QStringLiteral("CENTRO"), QStringLiteral("IJUI - RS"),
            QStringLiteral("98700-000"), QStringLiteral("(55) 3332-1000"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("123")};
}

const char* const kCabecalhoEmpresa[] = {
    "05^OFICINA TESTE^L^C",
    "05^RUA A 10 CENTRO^+^C",
    "05^IJUI - RS - 98700-000  (55) 3332-1000^+^C",
    "05^CNPJ: 12.345.678/0001-90  IE: 123^+^C",
};

QVariantMap linha(std::initializer_list<std::pair<const char*, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l) m.insert(QLatin1String(k), v);
    return m;
}

void comparaLinhas(const QString& marcacao, const QStringList& esperado)
{
    const QStringList lido = marcacao.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < qMax(lido.size(), esperado.size()); ++i)
        EXPECT_EQ(lido.value(i), esperado.value(i)) << "line " << i + 1;
}

DadosRecibo orcamentoOficina()
{
    DadosRecibo d;
    d.ordem = linha({{"COD_ORD", 125}, {"STATUS_ORD", 1}, {"DATA_ORD", QDate(2026, 3, 10)}, {"HORA_ABE", "08:15"},
                     {"DATA_PREV_SERV", QDate(2026, 3, 12)}, {"NOM_CLI", "JOSE DA SILVA"}, {"NOM_VEI", "GOL 1.0"},
                     {"PLA_VEI", "ABC1D23"}, {"KM_VEI", "45000"}, {"FROTA_VEI", "7"}, {"LAUDO_ORD", "  \r\n"},
                     {"TOT_MER", "35.00"}, {"TOT_DIV", "0"}, {"TOT_SER", "1250.00"}, {"DESC_ACRE", "0"}, {"TOT_ORD", "1285.00"}});
    d.statusTexto = textoStatusOrdem(1);
    d.cliente = linha({{"TIPOCLI", "F"}, {"CPF", "123.456.789-09"}, {"CNPJ", "11.222.333/0001-81"}, {"FONE1", "3332-0000"},
                       {"CELULAR", "99999-0000"}, {"ENDERECO", "RUA B 5"}, {"BAIRRO", "CENTRO"}, {"CIDADE", "IJUI"}, {"UF", "RS"}});
    d.recebeu = QStringLiteral("CARLOS");
    d.concluiu = QString();
    d.produtos = {linha({{"NOM_MER", "FILTRO DE OLEO"}, {"QTD_ORD", "2"}, {"VLR_UNI", "17.5"}, {"SUB_TOTAL", "35"}})};
    // A service read before the extra line: the extra line still prints first.
    d.servicos = {linha({{"TIP_SER", 1}, {"DES_SER", "TROCA DE OLEO"}, {"QTD_SER", "1"}, {"VLR_UNI", "1250"}, {"SUB_TOT", "1250"}}),
                  linha({{"TIP_SER", 2}, {"DES_SER", "ESTOPA"}, {"QTD_SER", "1.5"}, {"VLR_UNI", "0"}, {"SUB_TOT", "0"}})};
    d.descricaoAcrescimo = QString::fromUtf8("Acréscimo/Desconto: ");
    return d;
}

TEST(ReciboOrdem, AQuotationOfTheWorkshopLeavesZeroTotalsOutAndEndsWithTheTwoDotLines)
{
    QStringList esperado;
    for (const char* l : kCabecalhoEmpresa) esperado << QString::fromUtf8(l);
    for (const char* l : {
             "05^Orçamento^L^C",
             "05^Data: 10/03/2026 as 08:15^=^E",
             "580^Nº Ordem: 125^L^D",
             "05^Data prevista: 12/03/2026^=^E",
             "580^Status: 1 - Orçamento^+^D",
             "05^Cliente: JOSE DA SILVA^+^E",
             "05^Cpf: 123.456.789-09^+^E",
             "05^Fone: 3332-0000 - 99999-0000^+^E",
             "05^Endereco: RUA B 5^+^E",
             "05^Bairro: CENTRO^+^E",
             "05^Cidade: IJUI RS^+^E",
             "05^Veículo: GOL 1.0^L^E",
             "05^Placa: ABC1D23^+^E",
             "05^Km: 45000^+^E",
             "05^Frota: 7^+^E",
             "05^Quem recebeu: CARLOS^+^E",
             "05^Quem concluiu: ^+^E",
             "05^Descrição^=^E",
             "340^Qtde. Un.^=^D",
             "460^Vl.Unit^=^D",
             "580^Vl.Total^L^D",
             "07^Normal^FONTE^",
             "05^FILTRO DE OLEO^+^E",
             "340^2^=^D",
             "460^17,50^=^D",
             "580^35,00^+^D",
             "08^Normal^FONTE^",
             "05^Descrição^=^E",
             "340^Qtde. Un.^=^D",
             "460^Vl.Unit^=^D",
             "580^Vl.Total^L^D",
             "07^Normal^FONTE^",
             "05^ESTOPA^+^D",
             "340^1,5^=^D",
             "460^0,00^=^D",
             "580^0,00^+^D",
             "05^TROCA DE OLEO^=^E",
             "580^1250,00^+^D",
             "08^Normal^FONTE^",
             "05^.^L^E",
             "580^Total de produtos: 35,00^+^D",
             "580^Total de serviços: 1.250,00^+^D",
             "580^Total: 1.285,00^+^D",
             "05^.^+^E",
             "05^.^+^E",
         })
        esperado << QString::fromUtf8(l);
    comparaLinhas(marcacaoReciboOrdem(orcamentoOficina(), empresa(), 1, QString()), esperado);
}

TEST(ReciboOrdem, ABilledAssistanceOrderListsItsPaymentSplitAndCutsLongTextsIn56)
{
    DadosRecibo d = orcamentoOficina();
    d.mecanica = false;
    d.ordem = linha({{"COD_ORD", 9}, {"STATUS_ORD", 4}, {"DATA_ORD", QDate(2026, 4, 1)}, {"HORA_ABE", "14:00"},
                     {"DATA_PREV_SERV", QVariant()}, {"NOM_CLI", "ANA PEREIRA"}, {"NOM_VEI", "TV 42"}, {"MARCA", "MARCA X"},
                     {"MODELO", "M1"}, {"NRO_SERIE", "S-77"},
                     // 61 characters, then an empty line, then a short one.
                     {"LAUDO_ORD", QString(56, QLatin1Char('A')) + QStringLiteral("BBBBB\r\n\r\nOK")},
                     {"TOT_MER", "0"}, {"TOT_DIV", "0"}, {"TOT_SER", "0"}, {"DESC_ACRE", "2.5"}, {"TOT_ORD", "2.50"},
                     {"MEMO_FORMA_PAG", "DINHEIRO 1,00\r\n\r\nCARTAO 1,50"}});
    d.statusTexto = textoStatusOrdem(4);
    d.cliente = linha({{"TIPOCLI", "J"}, {"CPF", "000"}, {"CNPJ", "11.222.333/0001-81"}, {"FONE1", "3332-1111"}});
    d.revendedor = QStringLiteral("LOJA Y");
    d.notaCompra = QStringLiteral("4455");
    d.dataCompra = QStringLiteral("05/01/2026");
    d.recebeu = QStringLiteral("CARLOS");
    d.concluiu = QStringLiteral("PEDRO");
    d.produtos.clear();
    d.servicos.clear();
    d.linhasEject = 3;
    const QString logo = QStringLiteral("/tmp/logo.png");
    QStringList esperado;
    for (const char* l : {
             "01^/tmp/logo.png^I^",
             "05^Ordem de serviço^L^C",
             "05^Data: 01/04/2026 as 14:00^=^E",
             "580^Nº Ordem: 9^L^D",
             "05^Data prevista: ^=^E",
             "580^Status: 4 - Faturada^+^D",
             "05^Cliente: ANA PEREIRA^+^E",
             "05^Cnpj: 11.222.333/0001-81^+^E",
             "05^Fone: 3332-1111 - ^+^E",
             "05^Endereco: ^+^E",
             "05^Bairro: ^+^E",
             "05^Cidade:  ^+^E",
             "05^Produto: TV 42^L^E",
             "05^Marca: MARCA X^+^E",
             "05^Modelo: M1^+^E",
             "05^Serie: S-77^+^E",
             "05^Revendedor: LOJA Y^+^E",
             "05^Nota: 4455^+^E",
             "05^Compra: 05/01/2026^+^E",
             "05^Quem recebeu: CARLOS^+^E",
             "05^Quem concluiu: PEDRO^+^E",
             "05^Laudo de conclusão^L^C",
             "05^AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA^+^E",
             "05^BBBBB^+^E",
             "05^OK^+^E",
             "05^.^L^E",
             "580^Acréscimo/Desconto:  2,50^+^D",
             "05^Formas de pagamento:^=^E",
             "580^Total: 2,50^+^D",
             "05^DINHEIRO 1,00^+^E",
             "05^CARTAO 1,50^+^E",
             "05^.^+^E",
             "05^.^+^E",
             "05^        ^+^E",
             "05^        ^+^E",
             "05^        ^+^E",
         })
        esperado << QString::fromUtf8(l);
    comparaLinhas(marcacaoReciboOrdem(d, empresa(), 10, logo), esperado);

    // A discount prints its absolute value; the logo belongs to model 10 only.
    d.ordem.insert(QStringLiteral("DESC_ACRE"), QStringLiteral("-1.25"));
    d.ordem.insert(QStringLiteral("STATUS_ORD"), 3);
    const QStringList l = marcacaoReciboOrdem(d, empresa(), 12, logo).split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.first(), QString::fromUtf8(kCabecalhoEmpresa[0]));
    EXPECT_TRUE(l.contains(QStringLiteral("580^Desconto: 1,25^+^D")));
    EXPECT_FALSE(l.contains(QStringLiteral("05^Formas de pagamento:^=^E")));
    EXPECT_TRUE(l.contains(QStringLiteral("580^Total: 2,50^+^D")));
}

TEST(ReciboOrdem, TheAuthorizationListsTheServicesToDoInPieces)
{
    DadosRecibo d = orcamentoOficina();
    d.ordem.insert(QStringLiteral("DES_SER"), QStringLiteral("TROCAR OLEO\r\n\r\n") + QString(60, QLatin1Char('X')));
    QStringList esperado;
    for (const char* l : kCabecalhoEmpresa) esperado << QString::fromUtf8(l);
    for (const char* l : {
             "05^Autorização de serviço^L^C",
             "05^Data: 10/03/2026 as 08:15^=^E",
             "580^Nº Ordem: 125^L^D",
             "05^Data prevista: 12/03/2026^+^E",
             "05^Cliente: JOSE DA SILVA^+^E",
             "05^Cpf: 123.456.789-09^+^E",
             "05^Fone: 3332-0000 - 99999-0000^+^E",
             "05^Veículo: GOL 1.0^+^E",
             "05^Placa: ABC1D23^+^E",
             "05^SERVIÇOS A EFETUAR^L^C",
             "05^TROCAR OLEO^+^E",
             "05^XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX^+^E",
             "05^XXXX^+^E",
             "05^.^L^E",
         })
        esperado << QString::fromUtf8(l);
    comparaLinhas(marcacaoAutorizacao(d, empresa(), 1, QString()), esperado);

    // No services to do: no heading; the assistance kind names the product.
    d.ordem.insert(QStringLiteral("DES_SER"), QStringLiteral(" \r\n"));
    d.mecanica = false;
    d.ordem.insert(QStringLiteral("MARCA"), QStringLiteral("MX"));
    d.linhasEject = 1;
    const QStringList l = marcacaoAutorizacao(d, empresa(), 1, QString()).split(QStringLiteral("\r\n"));
    EXPECT_FALSE(l.contains(QString::fromUtf8("05^SERVIÇOS A EFETUAR^L^C")));
    EXPECT_TRUE(l.contains(QStringLiteral("05^Produto: GOL 1.0^+^E")));
    EXPECT_TRUE(l.contains(QStringLiteral("05^Marca: MX^+^E")));
    EXPECT_EQ(l.mid(l.size() - 2), (QStringList{QStringLiteral("05^.^L^E"), QStringLiteral("05^        ^+^E")}));
}

TEST(ReciboOrdem, TheSettingsGiveTheFeedLinesTheModelAndThePort)
{
    const struct {
        const char* ajuste;
        int linhas;
    } ejects[] = {{"", 0}, {"0", 0}, {"3", 3}, {" 2 ", 2}, {"x", 0}, {"-1", 0}};
    for (const auto& c : ejects) EXPECT_EQ(linhasEjectRecibo(QLatin1String(c.ajuste)), c.linhas) << c.ajuste;
    const struct {
        const char* ajuste;
        int modelo;
    } modelos[] = {{"01 - Impressora nao fiscal ( com? / lpt? )", 1}, {"12 - Impressora bematech ( dll/com )", 12},
                   {"10 - Impressora Spooler ", 10}, {"", 0}, {"Nenhuma", 0}};
    for (const auto& c : modelos) EXPECT_EQ(modeloRecibo(QString::fromUtf8(c.ajuste)), c.modelo) << c.ajuste;
    const struct {
        const char* saida;
        int modeloAntes, modelo;
        const char* porta;
    } saidas[] = {{"COM1", 12, 12, "COM1"}, {"/dev/pts/3^1", 12, 1, "/dev/pts/3"}, {"EPSON^0", 13, 13, "EPSON"}, {"LPT1^x", 1, 1, "LPT1"}};
    for (const auto& c : saidas) {
        int m = c.modeloAntes;
        QString p;
        saidaRecibo(QLatin1String(c.saida), m, p);
        EXPECT_EQ(m, c.modelo) << c.saida;
        EXPECT_EQ(p, QLatin1String(c.porta)) << c.saida;
    }
}

// The print window's receipt buttons on a stored order: the receipt printer of the settings
// (model 1 on a serial port, model 12 through the maker's library on the printer simulator).
class ReciboOrdemJanela : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        sim = std::make_unique<vk::test::SimuladorTeste>(folder());
        vk::dispositivos::defineEsperaImpressora([](int) {});
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{QStringLiteral("Caixa Laser")});
        vk::dispositivos::instalaDrivers(*front);
        vk::dispositivos::instalaDriversFabricantes(*front);
        LibFiscal = front.get();
        ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("MECANICA"));
        ajuste(QStringLiteral("edtModeloImpressaoOS"), QStringLiteral("MODO TEXTO"));
        vk::os::Ordem o = novaOrdem(1, 1, {{1, QStringLiteral("2"), QStringLiteral("17.50")}});
        o.cab.servicos = QStringLiteral("TROCAR FILTRO");
        ASSERT_TRUE(grava(o));
    }
    void TearDown() override
    {
        LibFiscal = nullptr;
        front.reset();
        vk::dispositivos::defineEsperaImpressora({});
        OrdemFixture::TearDown();
    }
    QString imprime(bool autorizacao)
    {
        Contexto c = contexto();
        c.dialogos = uteis.get();
        c.funcoes = funcoes.get();
        TFrmOrdemServico_v2_Print p(c);
        p.Seleciona_Os(1);
        p.show();
        (autorizacao ? p.rdModoCupom3 : p.rdOsModoCupom3)->setChecked(true);
        p.btnPrint->click();
        return p.MarcacaoRecibo;
    }
    std::unique_ptr<vk::test::SimuladorTeste> sim;
    std::unique_ptr<TLibFiscal> front;
};

TEST_F(ReciboOrdemJanela, TheOrderReceiptReachesTheSerialPrinterAndTheMakersLibrary)
{
    vk::test::TerminalImpressora terminal;
    ASSERT_TRUE(terminal.ok());
    ajuste(QStringLiteral("Modelo_MdCupom"), QStringLiteral("01 - Impressora nao fiscal ( com? / lpt? )"));
    ajuste(QStringLiteral("edtPortaMdCupom"), terminal.escravo);
    const QStringList m = imprime(false).split(QStringLiteral("\r\n"));
    for (const char* l : {"05^Orçamento^L^C", "580^Status: 1 - Orçamento^+^D", "05^Cliente: JOAO DA SILVA^+^E", "05^Produto 1^+^E", "340^2^=^D",
                          "460^17,50^=^D", "580^35,00^+^D", "580^Total de produtos: 35,00^+^D", "580^Total: 35,00^+^D"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(l))) << l;
    EXPECT_EQ(m.last(), QStringLiteral("05^.^+^E")); // no feed lines set
    const QByteArray b = terminal.lido();
    EXPECT_TRUE(b.contains("Cliente: JOAO DA SILVA")) << b.toStdString();
    EXPECT_TRUE(b.contains(QByteArray(18, ' ') + "Total de produtos: 35,00\r\n")) << b.toStdString();
    EXPECT_TRUE(b.contains(QByteArray(30, ' ') + "Total: 35,00\r\n")) << b.toStdString();
    EXPECT_TRUE(b.endsWith("\x1bm")) << b.toStdString();

    // Model 12 with three feed lines: the authorization through the maker's library.
    ajuste(QStringLiteral("Modelo_MdCupom"), QStringLiteral("12 - Impressora bematech ( dll/com )"));
    ajuste(QStringLiteral("edtPortaMdCupom"), QStringLiteral("Caixa Laser"));
    ajuste(QStringLiteral("Linha_Eject_CNF"), QStringLiteral("3"));
    const QStringList a = imprime(true).split(QStringLiteral("\r\n"));
    EXPECT_EQ(a.mid(a.size() - 4), (QStringList{QStringLiteral("05^.^L^E"), QStringLiteral("05^        ^+^E"), QStringLiteral("05^        ^+^E"),
                                                QStringLiteral("05^        ^+^E")}));
    const QString papel = sim->papel();
    EXPECT_TRUE(papel.contains(QStringLiteral("Cliente: JOAO DA SILVA"))) << papel.toStdString();
    EXPECT_TRUE(papel.contains(QString::fromUtf8("SERVIÇOS A EFETUAR\r\nTROCAR FILTRO\r\n"))) << papel.toStdString();
}

} // namespace
