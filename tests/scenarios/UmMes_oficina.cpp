// Step 5 of the month, the workshop: a mechanic and a customer's vehicle registered, a service
// order for the vehicle (a part from stock, labour by the mechanic) saved as ready, then found in
// the order list, billed on two instalments and printed; then its part (with a good added) on
// an NF-e and its labour on a service invoice of the seeded service nature, each once (a second
// time refused), the stock, the order's state and the dashboard checked. Every check is read
// from the databases and computed from what this step stored (its own order, customer and
// mechanic).
#include "UmMes.h"

#include "tests/support/ReportFiles.h"

#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasDBv40_Dig_Nfse.h>
#include <sales/invoices/frmVendasDigBDv40.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace vk::test {

namespace {

constexpr const char* kMecanico = "JOÃO BATISTA";
constexpr const char* kCliente = "JOSÉ CARLOS PEREIRA";
constexpr const char* kCpf = "731.528.046-44";
constexpr const char* kPlaca = "IJU1A23";
constexpr const char* kVendedor = "ANA PAULA";
// The part: the first day's powdered milk, two of them.
constexpr const char* kPeca = "7891000100028";
constexpr int kQuantidade = 2;
constexpr const char* kMaoDeObra = "MÃO DE OBRA: REVISÃO E TROCA DE ÓLEO";
constexpr double kValorMaoDeObra = 72.00;
// The service product the labour is billed on in the service invoice.
constexpr const char* kProdutoServico = "MÃO DE OBRA MECÂNICA";
// A good the customer takes besides the order's part, added to the order's NF-e: the first
// day's beer, three of them.
constexpr const char* kAcrescido = "7891000100011";
constexpr int kQuantidadeAcrescida = 3;

QString u8(const char* s) { return QString::fromUtf8(s); }

QString reais(double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// An amount as the windows show it, with the thousands: 1.234,50; and back.
QString dinheiro(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }
double numero(const QString& t) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t); }

double r2(double v) { return std::round(v * 100.0) / 100.0; }

// The tab of a tab widget whose caption reads `titulo`, clicked on its tab as the user does.
void abreAba(QWidget& janela, const QString& titulo)
{
    for (QTabWidget* abas : janela.findChildren<QTabWidget*>())
        for (int i = 0; i < abas->count(); ++i)
            if (abas->tabText(i).remove(QLatin1Char('&')) == titulo) {
                QTabBar* barra = abas->tabBar();
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                ASSERT_EQ(abas->currentIndex(), i) << titulo.toStdString();
                return;
            }
    FAIL() << "no tab " << titulo.toStdString() << " in " << janela.objectName().toStdString();
}

// The row of a grid whose cell of column `coluna` reads `valor`.
int linhaCom(QTableView* grade, int coluna, const QString& valor)
{
    if (!grade || !grade->model() || coluna < 0) return -1;
    for (int l = 0; l < grade->model()->rowCount(); ++l)
        if (grade->model()->index(l, coluna).data().toString().trimmed() == valor) return l;
    return -1;
}

} // namespace

void UmMes::passo5_Oficina()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const QDate hoje = QDate::currentDate();

    // --- the mechanic, in the staff register -------------------------------------------------
    registra(QStringLiteral("FUNCIONRIOS1"), QStringLiteral("mes5_oficina_mecanico"), [](QDialog& j) {
        digita(j, QStringLiteral("edtNome"), u8(kMecanico));
        digita(j, QStringLiteral("edtCID_FUN"), u8("IJUÍ"));
        digita(j, QStringLiteral("edtUF_FUN"), QStringLiteral("RS"));
        digita(j, QStringLiteral("edtCARGO"), u8("MECÂNICO"));
        digita(j, QStringLiteral("edtCOM_MEC"), QStringLiteral("10,00"));
        clica(j, QStringLiteral("chkMecanico"));
    });
    const auto mecanico = linhasSql(app, QStringLiteral("SELECT COD_MEC, COM_MEC, MECANICO, CID_FUN FROM MECANICO WHERE NOM_MEC = :n"),
                                    {{QStringLiteral("n"), u8(kMecanico)}});
    ASSERT_EQ(mecanico.size(), 1);
    const int codMecanico = mecanico[0][0].toInt();
    EXPECT_GT(codMecanico, 0);
    EXPECT_EQ(mecanico[0][1].toDouble(), 10.0);
    EXPECT_EQ(mecanico[0][2].toString(), QStringLiteral("T"));
    EXPECT_EQ(mecanico[0][3].toString(), u8("IJUÍ"));

    // --- the workshop's customer and his vehicle ----------------------------------------------
    BotoesRegistro semPergunta;
    semPergunta.pergunta.clear();
    registra(QStringLiteral("CADASTRO1"), QStringLiteral("mes5_oficina_cliente"), [](QDialog& j) {
        clica(j, QStringLiteral("edtTipoCli_0"));
        digita(j, QStringLiteral("edtNomeF"), u8(kCliente));
        digita(j, QStringLiteral("edtCPF"), QLatin1String(kCpf));
        digita(j, QStringLiteral("edtENDERECO"), u8("RUA DO COMÉRCIO, 900"));
        digita(j, QStringLiteral("edtBAIRRO"), QStringLiteral("CENTRO"));
        digita(j, QStringLiteral("edtCepF"), QStringLiteral("98700-000"));
        digita(j, QStringLiteral("edtCIDADE"), u8("IJUÍ"));
        digita(j, QStringLiteral("edtUF"), QStringLiteral("RS"));
        digita(j, QStringLiteral("edtFONE1"), QStringLiteral("(55) 99876-5432"));
        escolhe(j, QStringLiteral("edtCategoriaF"), QStringLiteral("VAREJO"));
    }, semPergunta);
    const int codCliente = valorSql(receber, QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE NOME = :n"), {{QStringLiteral("n"), u8(kCliente)}}).toInt();
    ASSERT_GT(codCliente, 0);

    abreJanela(QStringLiteral("VECULOSDECLIENTES1"), [&](QDialog& j) {
        digita(j, QStringLiteral("edtPesquisa"), u8(kCliente), 0);
        esperaJanela(u8("veículo"), [&](QDialog& v) {
            clica(v, QStringLiteral("btnIncluir"));
            digita(v, QStringLiteral("Edtnome"), QStringLiteral("GOL 1.0 CITY"));
            digita(v, QStringLiteral("edtPLACA_VEI"), QLatin1String(kPlaca));
            digita(v, QStringLiteral("edtUF_VEI"), QStringLiteral("RS"));
            digita(v, QStringLiteral("edtCOR_VEI"), QStringLiteral("PRATA"));
            digita(v, QStringLiteral("edtCOMB_VEI"), QStringLiteral("FLEX"));
            digita(v, QStringLiteral("edtANO_FAB"), QStringLiteral("2019"));
            digita(v, QStringLiteral("edtANO_MOD"), QStringLiteral("2020"));
            digita(v, QStringLiteral("edtMODELO"), QStringLiteral("GOL"));
            foto(v, QStringLiteral("mes5_oficina_veiculo"));
            dialogs.expect(QStringLiteral("Confirma")).click(QStringLiteral("Confirma"));
            clica(v, QStringLiteral("btnSalvar"));
            clica(v, QStringLiteral("btnVoltar"));
        });
        clica(j, QStringLiteral("btnEditVeiculos"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    const auto veiculo = linhasSql(app, QStringLiteral("SELECT COD_VEI, DESC_VEI, COR_VEI, ANO_MOD FROM VEICULOS_CLI WHERE COD_CLI = :c AND PLACA_VEI = :p"),
                                   {{QStringLiteral("c"), codCliente}, {QStringLiteral("p"), QLatin1String(kPlaca)}});
    ASSERT_EQ(veiculo.size(), 1);
    const int codVeiculo = veiculo[0][0].toInt();
    EXPECT_GT(codVeiculo, 0);
    EXPECT_EQ(veiculo[0][1].toString(), QStringLiteral("GOL 1.0 CITY"));

    // --- the part: its price and stock before the order ----------------------------------------
    const auto peca = linhasSql(app, QStringLiteral("SELECT COD_RED, VLR_VEN, QTD_EST, NOM_MER FROM MERCADORIAS WHERE COD_BAR = :b"),
                                {{QStringLiteral("b"), QLatin1String(kPeca)}});
    ASSERT_EQ(peca.size(), 1);
    const int codPeca = peca[0][0].toInt();
    const double preco = r2(peca[0][1].toDouble());
    const double estoqueAntes = peca[0][2].toDouble();
    const double totalPecas = r2(preco * kQuantidade);
    const double total = r2(totalPecas + kValorMaoDeObra);
    const int logsAntes = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE COD_MER = :c"), {{QStringLiteral("c"), codPeca}}).toInt();

    // --- the service order, saved as ready ---------------------------------------------------
    int ordem = 0;
    abreJanela(QStringLiteral("ORDEMDESERVIO1"), [&](QDialog& j) {
        clica(j, QStringLiteral("btnIncluir"));
        ordem = campo<QLabel>(j, QStringLiteral("lblStatus"))->text().remove(QStringLiteral("O.S.")).trimmed().toInt();
        ASSERT_GT(ordem, 0);
        // The customer left with Enter brings his one vehicle.
        auto* cliente = campo<QComboBox>(j, QStringLiteral("edtCliente"));
        ASSERT_NE(cliente, nullptr);
        const int i = cliente->findText(u8(kCliente));
        ASSERT_GE(i, 0);
        QApplication::setActiveWindow(&j);
        cliente->setFocus();
        cliente->setCurrentIndex(i);
        QTest::keyClick(cliente, Qt::Key_Return);
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtPlaca"))->text(), QLatin1String(kPlaca));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtVeiculo"))->text(), QStringLiteral("GOL 1.0 CITY"));
        digita(j, QStringLiteral("edtDescricao"), u8("REVISÃO DOS 30.000 KM"));
        digita(j, QStringLiteral("edtkm"), QStringLiteral("30125"));
        digita(j, QStringLiteral("MemoServico"), u8("Trocar o óleo e o filtro; revisar freios."), 0);

        // The part from stock, by its barcode, two of them.
        abreAba(j, QStringLiteral("Produtos"));
        digita(j, QStringLiteral("edtReduzido"), QLatin1String(kPeca), Qt::Key_Return);
        auto* itens = campo<QTableView>(j, QStringLiteral("gridItem"));
        ASSERT_NE(itens, nullptr);
        ASSERT_EQ(itens->model()->rowCount(), 1);
        digitaCelula(itens, 0, coluna(itens, QStringLiteral("Qtd")), QString::number(kQuantidade));
        EXPECT_EQ(itens->model()->index(0, coluna(itens, QStringLiteral("Subtotal"))).data().toString(), reais(totalPecas));
        foto(j, QStringLiteral("mes5_oficina_ordem_produtos"));

        // The labour, a service line.
        abreAba(j, u8("Serviços / Diversos"));
        auto* servicos = campo<QTableView>(j, QStringLiteral("GradeServicos"));
        ASSERT_NE(servicos, nullptr);
        servicos->setFocus();
        QTest::keyClick(servicos, Qt::Key_Insert);
        ASSERT_EQ(servicos->model()->rowCount(), 1);
        digitaCelula(servicos, 0, coluna(servicos, u8("Serviço")), u8(kMaoDeObra));
        digitaCelula(servicos, 0, coluna(servicos, QStringLiteral("Subtotal")), reais(kValorMaoDeObra));
        // The mechanic who does it, by his code: his commission comes with him.
        digitaCelula(servicos, 0, coluna(servicos, u8("Mecânico")), QString::number(codMecanico));
        EXPECT_EQ(servicos->model()->index(0, coluna(servicos, u8("Comissão"))).data().toString(), QStringLiteral("10,00"));
        foto(j, QStringLiteral("mes5_oficina_ordem_servicos"));

        // His labour, on the order's account with its mechanics.
        abreAba(j, u8("Acerto com mecânicos"));
        escolhe(j, QStringLiteral("edtMecanico1"), u8(kMecanico));
        digita(j, QStringLiteral("EdtValor1"), reais(kValorMaoDeObra));
        foto(j, QStringLiteral("mes5_oficina_ordem_mecanico"));

        abreAba(j, u8("Serviço"));
        clica(j, QStringLiteral("status3"));
        clica(j, QStringLiteral("btnSoma"));
        EXPECT_EQ(campo<QLabel>(j, QStringLiteral("LblTot"))->text(), QStringLiteral("Total da ordem: R$ ") + reais(total));
        foto(j, QStringLiteral("mes5_oficina_ordem"));
        clica(j, QStringLiteral("BtnSalvar"));
        EXPECT_TRUE(campo<QLabel>(j, QStringLiteral("lblStatus"))->text().isEmpty()) << "the order was not saved";
        clica(j, QStringLiteral("btnSair"));
    });
    ASSERT_FALSE(HasFatalFailure());
    const QVariantMap n{{QStringLiteral("n"), ordem}};
    {
        const auto o = linhasSql(app, QStringLiteral("SELECT STATUS_ORD, COD_CLI, COD_VEI, PLA_VEI, TOT_MER, TOT_SER, TOT_ORD, COD_MEC1, VLR_MEC1 "
                                                     "FROM ORDEM_SERVICO WHERE COD_ORD = :n"),
                                 n);
        ASSERT_EQ(o.size(), 1);
        EXPECT_EQ(o[0][0].toInt(), 3);
        EXPECT_EQ(o[0][1].toInt(), codCliente);
        EXPECT_EQ(o[0][2].toInt(), codVeiculo);
        EXPECT_EQ(o[0][3].toString(), QLatin1String(kPlaca));
        EXPECT_NEAR(o[0][4].toDouble(), totalPecas, 0.001);
        EXPECT_NEAR(o[0][5].toDouble(), kValorMaoDeObra, 0.001);
        EXPECT_NEAR(o[0][6].toDouble(), total, 0.001);
        EXPECT_EQ(o[0][7].toInt(), codMecanico);
        EXPECT_NEAR(o[0][8].toDouble(), kValorMaoDeObra, 0.001);
    }
    // A ready order has taken its part out of stock.
    EXPECT_NEAR(valorSql(app, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), codPeca}}).toDouble(),
                estoqueAntes - kQuantidade, 0.0005);

    // --- the order found among the ready ones, billed on two instalments ----------------------
    const bool bancoAtivo = valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONFIG_BOLETOS WHERE CAMPO_REF IN ('BB_ATIVO', 'BAN_ATIVO', "
                                                             "'CEF_ATIVO', 'BRD_ATIVO', 'HSBC_ATIVO', 'SANT_ATIVO', 'IT_ATIVO', 'CRS_ATIVO', "
                                                             "'SICB_ATIVO', 'SC_ATIVO') AND CAMPO_VALOR = 'SIM'"))
                                .toInt() > 0;
    const bool notaPromissoria = valorSql(app, QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'CHKPRINTNOTAPROMOS'"))
                                     .toString()
                                     .toUpper() == QLatin1String("SIM");
    const double parcela = r2(total / 2);
    const QString pdf = QDir(pastaFotos()).filePath(QStringLiteral("mes5_oficina_ordem.pdf"));
    QFile::remove(pdf);
    abreJanela(QStringLiteral("ORDEMDESERVIO1"), [&](QDialog& j) {
        esperaJanela(u8("Busca ordem de serviço"), [&](QDialog& lista) {
            clica(lista, QStringLiteral("chkPronta"));
            auto* ordens = campo<QTableView>(lista, QStringLiteral("GradeServicos"));
            ASSERT_NE(ordens, nullptr);
            const int linha = linhaCom(ordens, coluna(ordens, QStringLiteral("Ordem")), QString::number(ordem));
            ASSERT_GE(linha, 0) << "order " << ordem << " is not among the ready ones";
            clicaCelula(ordens, linha, 0);
            foto(lista, QStringLiteral("mes5_oficina_lista_prontas"));
            clica(lista, QStringLiteral("btnLoad"));
        });
        clica(j, QStringLiteral("btnLoad"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(campo<QLabel>(j, QStringLiteral("lblStatus"))->text(), QStringLiteral("O.S. ") + QString::number(ordem));
        EXPECT_EQ(campo<QComboBox>(j, QStringLiteral("edtCliente"))->currentText(), u8(kCliente));

        esperaJanela(QStringLiteral("Fechamento"), [&](QDialog& f) {
            escolhe(f, QStringLiteral("edtVend"), QLatin1String(kVendedor));
            auto* formas = campo<QTableWidget>(f, QStringLiteral("grid"));
            ASSERT_NE(formas, nullptr);
            const int valor = coluna(formas, QStringLiteral("Valor"));
            const int dinheiro = linhaCom(formas, coluna(formas, QStringLiteral("Forma de pagamento")), QStringLiteral("DINHEIRO"));
            const int prazo = linhaCom(formas, coluna(formas, QStringLiteral("Forma de pagamento")), QStringLiteral("VENDA A PRAZO"));
            ASSERT_GE(dinheiro, 0);
            ASSERT_GE(prazo, 0);
            EXPECT_EQ(formas->item(dinheiro, valor)->text(), reais(total)); // the whole amount in cash to start with
            // The list takes a typed value on its next turn, as it does between a user's keys.
            digitaCelula(formas, dinheiro, valor, QStringLiteral("0,00"));
            QCoreApplication::processEvents();
            digitaCelula(formas, prazo, valor, reais(total));
            QCoreApplication::processEvents();
            EXPECT_EQ(campo<QLineEdit>(f, QStringLiteral("edtVlrPago"))->text(), reais(total));
            foto(f, QStringLiteral("mes5_oficina_fechamento"));
            esperaJanela(QStringLiteral("Parcelas do Contas a Receber"), [&](QDialog& p) {
                EXPECT_EQ(campo<QLineEdit>(p, QStringLiteral("edtValorTit"))->text(), reais(total));
                digita(p, QStringLiteral("edtVezes"), QStringLiteral("2"));
                digita(p, QStringLiteral("edtPeriodo"), QStringLiteral("30"));
                clica(p, QStringLiteral("btnGeraPar"));
                auto* parcelas = campo<QTableWidget>(p, QStringLiteral("dbgParcelas"));
                ASSERT_NE(parcelas, nullptr);
                ASSERT_EQ(parcelas->rowCount(), 2);
                EXPECT_EQ(parcelas->item(0, 1)->text(), hoje.addMonths(1).toString(QStringLiteral("dd/MM/yyyy")));
                EXPECT_EQ(parcelas->item(1, 1)->text(), hoje.addMonths(2).toString(QStringLiteral("dd/MM/yyyy")));
                EXPECT_EQ(parcelas->item(0, 2)->text(), reais(parcela));
                EXPECT_EQ(parcelas->item(1, 2)->text(), reais(r2(total - parcela)));
                foto(p, QStringLiteral("mes5_oficina_parcelas"));
                dialogs.expect(QStringLiteral("confirma pagamento")).click(QStringLiteral("Confirma"));
                clica(p, QStringLiteral("btnConfirmaAzul"));
            });
            clica(f, QStringLiteral("btnConfirmar"));
            // Once the closing is confirmed the billing stores it; then come the slips when a
            // bank is active, the promissory note when the settings print one, and the order.
            if (bancoAtivo) dialogs.expect(u8("Imprimir boletos bancários?")).click(QStringLiteral("Cancela"));
            if (notaPromissoria) dialogs.expect(u8("Imprimir nota promissória")).click(QStringLiteral("Cancela"));
            dialogs.expect(u8("Imprimir ordem de serviço?")).click(QStringLiteral("Confirma"));
            esperaJanela(u8("Impressão de Ordem de Serviço"), [&](QDialog& impressao) {
                foto(impressao, QStringLiteral("mes5_oficina_impressao"));
                // The order printed: its preview, kept as a PDF.
                esperaPreviaEmPdf(QStringLiteral("mes5_oficina_ordem_impressa"), pdf);
                clica(impressao, QStringLiteral("btnPrint"));
                clica(impressao, QStringLiteral("btnVoltar"));
            });
        });
        clica(j, QStringLiteral("btnFatur"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(campo<QLabel>(j, QStringLiteral("lblStatus"))->text().isEmpty()) << "the order was not billed";
        clica(j, QStringLiteral("btnSair"));
    });
    ASSERT_FALSE(HasFatalFailure());

    // The printed order: its number, customer, vehicle, lines, total and the two instalments.
    ASSERT_TRUE(QFile::exists(pdf));
    {
        const QString texto = pdfText(pdf);
        for (const QString& esperado : QStringList{QString::number(ordem), u8(kCliente), QLatin1String(kPlaca), u8(kMaoDeObra).left(20), reais(total),
                                        reais(parcela), hoje.addMonths(1).toString(QStringLiteral("dd/MM/yyyy")),
                                        hoje.addMonths(2).toString(QStringLiteral("dd/MM/yyyy"))})
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << " not in\n" << texto.toStdString();
    }

    // --- what the billing stored ---------------------------------------------------------------
    const QString titulo = QStringLiteral("OS.") + QString::number(ordem);
    const int codVendedor = valorSql(app, QStringLiteral("SELECT COD_VEN FROM VENDEDORES WHERE NOM_VEN = :n"), {{QStringLiteral("n"), QLatin1String(kVendedor)}}).toInt();
    {
        const auto o = linhasSql(app, QStringLiteral("SELECT STATUS_ORD, TOT_ORD, DESC_ACRE, NRO_TIT, FORMA_PAG, DATA_FAT, MEMO_FORMA_PAG, COD_MEC1, VLR_MEC1 "
                                                     "FROM ORDEM_SERVICO WHERE COD_ORD = :n"),
                                 n);
        ASSERT_EQ(o.size(), 1);
        EXPECT_EQ(o[0][0].toInt(), 4);
        EXPECT_NEAR(o[0][1].toDouble(), total, 0.001);
        EXPECT_NEAR(o[0][2].toDouble(), 0.0, 0.001);
        EXPECT_EQ(o[0][3].toString(), titulo);
        EXPECT_EQ(o[0][4].toString(), QStringLiteral("VENDA A PRAZO"));
        EXPECT_EQ(o[0][5].toDate(), hoje);
        EXPECT_TRUE(o[0][6].toString().startsWith(QStringLiteral("VENDA A PRAZO"))) << o[0][6].toString().toStdString();
        EXPECT_EQ(o[0][7].toInt(), codMecanico);
        EXPECT_NEAR(o[0][8].toDouble(), kValorMaoDeObra, 0.001);
        // No lock left on the order.
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LINK_OPERACAO WHERE MANDA_OPER = 'BLOCK_OS' AND MANDA_NRO_OPE = :n"), n).toInt(), 0);
    }
    // Its lines, once each.
    const auto itens = linhasSql(app, QStringLiteral("SELECT COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL FROM ITENS_ORDEM WHERE COD_ORD = :n"), n);
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0][0].toInt(), codPeca);
    EXPECT_NEAR(itens[0][1].toDouble(), kQuantidade, 0.0005);
    EXPECT_NEAR(itens[0][2].toDouble(), preco, 0.001);
    EXPECT_NEAR(itens[0][3].toDouble(), totalPecas, 0.001);
    const auto servicos = linhasSql(app, QStringLiteral("SELECT DES_SER, SUB_TOT, TIP_SER, COD_MEC, COM_MEC FROM SERVICO_ORDEM WHERE COD_ORD = :n"), n);
    ASSERT_EQ(servicos.size(), 1);
    EXPECT_EQ(servicos[0][0].toString(), u8(kMaoDeObra));
    EXPECT_NEAR(servicos[0][1].toDouble(), kValorMaoDeObra, 0.001);
    EXPECT_EQ(servicos[0][2].toInt(), 1);
    // The labour's mechanic and his commission, as the commission report reads them.
    EXPECT_EQ(servicos[0][3].toInt(), codMecanico);
    EXPECT_NEAR(servicos[0][4].toDouble(), 10.0, 0.001);

    // Stock left once: at the save as ready, not again at the billing; its log says so.
    EXPECT_NEAR(valorSql(app, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), codPeca}}).toDouble(),
                estoqueAntes - kQuantidade, 0.0005);
    const auto log = linhasSql(app, QStringLiteral("SELECT QTD_EST_LOG, HIS_LOG FROM LOGESTOQUE WHERE COD_MER = :c AND NRO_DOC = :n"),
                               {{QStringLiteral("c"), codPeca}, {QStringLiteral("n"), ordem}});
    ASSERT_EQ(log.size(), 1);
    EXPECT_NEAR(std::abs(log[0][0].toDouble()), kQuantidade, 0.0005);
    EXPECT_TRUE(log[0][1].toString().startsWith(QStringLiteral("OS.Inclui.Item"))) << log[0][1].toString().toStdString();
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE WHERE COD_MER = :c"), {{QStringLiteral("c"), codPeca}}).toInt(), logsAntes + 1);

    // Two titles of half the order each, a month apart.
    const auto titulos = linhasSql(receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, VLR_PAR, VLR_SALDO, DATA_VEN, VLR_TIT, COD_VEN, NRO_TIT "
                                                           "FROM CONTASARECEBER WHERE COD_CLI = :c AND TIPO_OP = 'OS' AND NUMERO_OP = :n ORDER BY NRO_PAR"),
                                   {{QStringLiteral("c"), codCliente}, {QStringLiteral("n"), QString::number(ordem)}});
    ASSERT_EQ(titulos.size(), 2);
    const double valores[] = {parcela, r2(total - parcela)};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(titulos[i][0].toInt(), i + 1);
        EXPECT_EQ(titulos[i][1].toInt(), 2);
        EXPECT_NEAR(titulos[i][2].toDouble(), valores[i], 0.001);
        EXPECT_NEAR(titulos[i][3].toDouble(), valores[i], 0.001);
        EXPECT_EQ(titulos[i][4].toDate(), hoje.addMonths(i + 1));
        EXPECT_NEAR(titulos[i][5].toDouble(), total, 0.001);
        EXPECT_EQ(titulos[i][6].toInt(), codVendedor);
        EXPECT_EQ(titulos[i][7].toString(), titulo);
    }
    EXPECT_EQ(valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASRECEBIDAS WHERE COD_CLI = :c AND TIPO_OP = 'OS'"), {{QStringLiteral("c"), codCliente}})
                  .toInt(),
              0); // no down payment

    // The desk: one entry on credit (kind 4) of the whole order on the open desk, nothing in cash.
    const auto desk = linhasSql(app, QStringLiteral("SELECT TIP_LAN, VLR_LAN, NRO_CAI FROM HISTORICOCAIXA WHERE HIS_CAI LIKE :h"),
                                {{QStringLiteral("h"), QStringLiteral("OS.%") + QString::number(ordem) + QStringLiteral(" %")}});
    ASSERT_EQ(desk.size(), 1);
    EXPECT_EQ(desk[0][0].toInt(), 4);
    EXPECT_NEAR(desk[0][1].toDouble(), total, 0.001);
    EXPECT_EQ(desk[0][2].toInt(), valorSql(app, QStringLiteral("SELECT NRO_CAI FROM MOVCAIXA WHERE DATA_FE IS NULL")).toInt());
    // The cash book takes the billing only when the shop keeps one.
    const bool livroCaixa = valorSql(app, QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'CHK4CAIXAGERAL'")).toString() == QLatin1String("SIM");
    if (!livroCaixa) {
        EXPECT_EQ(valorSql(QStringLiteral("CAIXAVKQ.VKQ"), QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA WHERE HISTORICO LIKE :h"),
                           {{QStringLiteral("h"), QStringLiteral("OS.%") + QString::number(ordem) + QStringLiteral(" %")}})
                      .toInt(),
                  0);
    }

    // --- the order's fiscal documents, from the invoice list ------------------------------------
    // Its part on a goods NF-e and its labour on a service invoice, each taken from the order.
    ASSERT_FALSE(HasFatalFailure());
    faturaOrdemNasNotas(ordem, codCliente, codPeca, totalPecas, kValorMaoDeObra);
}


void UmMes::faturaOrdemNasNotas(int ordem, int codCliente, int codPeca, double totalPecas, double valorServicos)
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    // The labour is billed on a service product, and a service is taxed by the town's ISS: its
    // NFC-e profile an ISSQN one (5 %), its PIS/COFINS profile that of a service (CFOP 5.933),
    // its code in the service list that of a vehicle's repair (14.01).
    // The ISSQN profile for each kind of document: the NF-e's gives the service invoice its rate.
    QHash<QString, QString> perfilIss;
    for (const QString tipo : {QStringLiteral("NFE"), QStringLiteral("NFCE")}) {
        BotoesRegistro perfil;
        perfil.incluir = tipo == QLatin1String("NFE") ? QStringLiteral("btnIncluirNfe") : QStringLiteral("btnIncluirNfce");
        registra(QStringLiteral("TRIBUTAOICMS1"), QStringLiteral("mes5_oficina_issqn_") + tipo.toLower(), [](QDialog& j) {
            digita(j, QStringLiteral("edtDescricao"), QStringLiteral("ISSQN 5"));
            clica(j, QStringLiteral("edtIssQN"));
            digita(j, QStringLiteral("edtIcmsV"), QStringLiteral("5"));
        }, perfil);
        const auto issqn = linhasSql(app, QStringLiteral("SELECT DESC_TRIB, ICMS_V FROM TRIBUTOS_ICM WHERE TIPO_IMP = :t AND ISSQN = 'T'"),
                                     {{QStringLiteral("t"), tipo}});
        ASSERT_EQ(issqn.size(), 1) << tipo.toStdString();
        EXPECT_NEAR(issqn[0][1].toDouble(), 5.0, 0.001);
        perfilIss.insert(tipo, issqn[0][0].toString().trimmed());
    }
    registra(QStringLiteral("TRIBUTAOPISCOFINS1"), QStringLiteral("mes5_oficina_pis_cofins"), [](QDialog& j) {
        escolhe(j, QStringLiteral("edtPC_ECF"), QStringLiteral("49"));
        escolhe(j, QStringLiteral("edtCfop"), QStringLiteral("5.933"));
        digita(j, QStringLiteral("edtAliqPis"), QStringLiteral("0"));
        digita(j, QStringLiteral("edtAliqCofins"), QStringLiteral("0"));
    });
    const QString perfilPc = valorSql(app, QStringLiteral("SELECT DESC_TRIB FROM TRIBUTOS_PC WHERE CFOP_ECF = '5.933'")).toString().trimmed();
    ASSERT_FALSE(perfilPc.isEmpty()) << "the service's PIS/COFINS profile was not stored";
    BotoesRegistro produto;
    produto.pergunta.clear();
    produto.salvar = QStringLiteral("btnSalvaMer");
    registra(QStringLiteral("PRODUTOS1"), QStringLiteral("mes5_oficina_produto_servico"), [&](QDialog& j) {
        digitaNaAba(j, QStringLiteral("edtNOM_MER"), u8(kProdutoServico));
        digitaNaAba(j, QStringLiteral("edtAPE_CUP"), u8(kProdutoServico));
        digitaNaAba(j, QStringLiteral("edtUNI_MER"), QStringLiteral("UN"));
        auto* servico = campo<QAbstractButton>(j, QStringLiteral("chkPRO_SERVICO"));
        ASSERT_NE(servico, nullptr);
        mostraAbaDe(*servico);
        if (!servico->isChecked()) clica(servico);
        escolhe(j, QStringLiteral("cmbCOD_TRI_ICM"), perfilIss.value(QStringLiteral("NFE")));
        escolhe(j, QStringLiteral("cmbCOD_TRI_NFCE"), perfilIss.value(QStringLiteral("NFCE")));
        escolhe(j, QStringLiteral("cmbCOD_TRI_PC"), perfilPc);
        digitaNaAba(j, QStringLiteral("edtCOD_LIST_SERV"), QStringLiteral("1401"));
        digitaNaAba(j, QStringLiteral("edtValorOriginal"), reais(valorServicos));
    }, produto);
    const int codServico = valorSql(app, QStringLiteral("SELECT COD_RED FROM MERCADORIAS WHERE NOM_MER = :n AND PRO_SERVICO = 'T'"),
                                    {{QStringLiteral("n"), u8(kProdutoServico)}})
                               .toInt();
    ASSERT_GT(codServico, 0) << "the service product was not stored as a service";

    // The order picked in the service-order search both invoices open.
    const auto escolheOrdem = [&](const QString& nomeFoto) {
        // The picture's name is kept by value: the search opens after this returns.
        esperaJanela(u8("Ordem de serviço"), [&, nomeFoto](QDialog& busca) {
            auto* grade = busca.findChild<QTableView*>(QStringLiteral("grid"));
            ASSERT_NE(grade, nullptr);
            const int linha = linhaCom(grade, coluna(grade, QStringLiteral("Codigo")), QString::number(ordem));
            ASSERT_GE(linha, 0) << "order " << ordem << " is not offered";
            clicaCelula(grade, linha, 0);
            foto(busca, nomeFoto);
            clica(busca, QStringLiteral("btnOk"));
        });
    };
    // The service invoice's nature: a service taxed by the ISS, there on a new installation.
    const QString natureza = valorSql(app, QStringLiteral("SELECT MAX(NOM_NAT) FROM NATUREZA WHERE CFOP = '5.933' AND NAT_ATIVA = 'T'")).toString().trimmed();
    ASSERT_FALSE(natureza.isEmpty()) << "a new installation has no service nature";
    // The added good, and the stock of both goods before the invoices.
    const int codAcrescido = valorSql(app, QStringLiteral("SELECT COD_RED FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), QLatin1String(kAcrescido)}}).toInt();
    ASSERT_GT(codAcrescido, 0);
    const QString estoqueSql = QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c");
    const double pecaAntes = valorSql(app, estoqueSql, {{QStringLiteral("c"), codPeca}}).toDouble();
    const double acrescidoAntes = valorSql(app, estoqueSql, {{QStringLiteral("c"), codAcrescido}}).toDouble();
    // The dashboard's figures of the orders, the month's invoices and the pending stock.
    const auto painel = [&](const QString& nomeFoto) {
        QHash<QString, QString> r;
        abreJanela(QStringLiteral("INFORMATIVOVORLEN1"), [&](QDialog& j) {
            for (const char* nome : {"nord3", "nord4", "nNotaPendMes", "lblNotaOMes", "lblNotaVMes", "lblInvPendente"}) {
                auto* l = j.findChild<QLabel*>(QLatin1String(nome));
                EXPECT_NE(l, nullptr) << nome;
                if (l) r.insert(QLatin1String(nome), l->text());
            }
            foto(j, nomeFoto);
            clica(j, QStringLiteral("btnSair"));
        });
        return r;
    };
    const QHash<QString, QString> antes = painel(QStringLiteral("mes5_oficina_indicadores_antes"));
    const int vendaAntes = valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_VEN), 0) FROM NOTA_FISCAL")).toInt();
    int nfe = 0, nfse = 0;
    abreJanela(QStringLiteral("NOTAFISCAL2"), [&](QDialog& j) {
        auto* lista = qobject_cast<TfrmVendasBDv40_v2*>(&j);
        ASSERT_NE(lista, nullptr);
        // The goods NF-e: "Ordem de serviço" among the imports brings the order's part and customer.
        esperaJanela(QStringLiteral("Notas de venda"), [&](QDialog& d) {
            auto* f = qobject_cast<TfrmVendasDigBDv40*>(&d);
            ASSERT_NE(f, nullptr);
            escolheOrdem(QStringLiteral("mes5_oficina_nfe_busca_ordem"));
            clica(f->btnImportar[4]);
            EXPECT_EQ(f->edtCliente->currentData().toInt(), codCliente);
            ASSERT_EQ(f->tblItens.RecordCount(), 1) << "the order brought no item to the invoice";
            f->tblItens.First();
            EXPECT_EQ(f->tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger(), codPeca);
            QApplication::setActiveWindow(f);
            escolhe(f->edtNat, QStringLiteral("VENDA DE MERCADORIA DENTRO DO ESTADO"));
            // The order names no seller: the one who sold the part.
            escolhe(f->edtVendedor, QLatin1String(kVendedor));
            foto(*f, QStringLiteral("mes5_oficina_nfe_cabecalho"));
            // The stock box: ticked and greyed, the added good leaves the stock with the invoice.
            EXPECT_TRUE(f->chkGravaEstoque->isChecked());
            EXPECT_FALSE(f->chkGravaEstoque->isEnabled());
            clica(f->btnItens);
            digita(f->edtCodBarras, QLatin1String(kAcrescido), Qt::Key_Return);
            digita(f->edtQtd, QString::number(kQuantidadeAcrescida), Qt::Key_Return);
            for (int n = 0; n < 30 && QApplication::focusWidget() != f->edtCodBarras; ++n)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(f->tblItens.RecordCount(), 2) << "the added good was not posted";
            foto(*f, QStringLiteral("mes5_oficina_nfe_itens"));
            clica(f->btnTotais);
            foto(*f, QStringLiteral("mes5_oficina_nfe_totais"));
            clica(f->btnConfirmar);
            nfe = f->NroVenGravado;
        });
        ASSERT_TRUE(lista->actNotaFiscal->isEnabled());
        lista->actNotaFiscal->trigger(); // "Incluir" > "Nota fiscal"
        ASSERT_GT(nfe, vendaAntes) << "the goods invoice of the order was not stored";

        // The service invoice: "Consultar ordem de serviço" brings the labour on the service product.
        esperaJanela(u8("Movimento de notas de serviço"), [&](QDialog& d) {
            auto* f = qobject_cast<TfrmVendasDBv40_Dig_Nfse*>(&d);
            ASSERT_NE(f, nullptr);
            QApplication::setActiveWindow(f);
            clica(f->btnIncluir);
            ASSERT_TRUE(f->pnlEntrada->isEnabled()) << "the service invoice did not start";
            escolheOrdem(QStringLiteral("mes5_oficina_nfse_busca_ordem"));
            clica(f->btnLoadOs);
            ASSERT_TRUE(f->itemEmEdicao()) << "the order brought no service item";
            EXPECT_EQ(f->edtCliente->currentData().toInt(), codCliente);
            EXPECT_EQ(f->lblNomeProduto->text(), u8(kProdutoServico));
            EXPECT_EQ(f->edtSubTot->text(), reais(valorServicos));
            EXPECT_EQ(f->edtISS_I->text(), QStringLiteral("5,00"));
            escolhe(f->edtNat, natureza);
            escolhe(f->edtVendedor, QLatin1String(kVendedor));
            // The item line taken with Enter, field by field, as a typed one (quantity, price,
            // total, the ISS rate that posts it).
            QString linha;
            for (QLineEdit* e : {f->edtQtd, f->edtVlrUni, f->edtSubTot, f->edtISS_I}) {
                linha += e->objectName() + QLatin1Char('=') + e->text() + QLatin1Char(' ');
                digita(e, e->text(), Qt::Key_Return);
            }
            // Posted, the line waits for the next item.
            ASSERT_EQ(f->itens().size(), 1) << "the service item was not posted: " << linha.toStdString();
            EXPECT_EQ(f->itens()[0].aliqIss, vk::Decimal(5));
            foto(*f, QStringLiteral("mes5_oficina_nfse_item"));
            clica(f->btnFechaNota);
            ASSERT_TRUE(f->PageFechamento->isVisible());
            clica(f->rdOutro);
            foto(*f, QStringLiteral("mes5_oficina_nfse_fechamento"));
            clica(f->btnSalvar);
            nfse = f->NroVenGravado;
        });
        ASSERT_TRUE(lista->actServico->isEnabled());
        lista->actServico->trigger(); // "Incluir" > "Nota fiscal - Serviço"
        ASSERT_GT(nfse, nfe) << "the service invoice of the order was not stored";

        // Billed once: the order's goods and its services again are refused, nothing begun.
        esperaJanela(QStringLiteral("Notas de venda"), [&](QDialog& d) {
            auto* f = qobject_cast<TfrmVendasDigBDv40*>(&d);
            ASSERT_NE(f, nullptr);
            escolheOrdem(QStringLiteral("mes5_oficina_nfe_busca_ordem_de_novo"));
            dialogs.expect(u8("Ordem de serviço %1 já foi faturada na nota fiscal da venda %2.").arg(ordem).arg(nfe)).accept();
            clica(f->btnImportar[4]);
            EXPECT_FALSE(f->notaEmDigitacao());
            clica(f->btnSair);
        });
        lista->actNotaFiscal->trigger();
        esperaJanela(u8("Movimento de notas de serviço"), [&](QDialog& d) {
            auto* f = qobject_cast<TfrmVendasDBv40_Dig_Nfse*>(&d);
            ASSERT_NE(f, nullptr);
            QApplication::setActiveWindow(f);
            clica(f->btnIncluir);
            // A new service invoice proposes the service nature.
            EXPECT_EQ(f->edtNat->currentText(), natureza);
            escolheOrdem(QStringLiteral("mes5_oficina_nfse_busca_ordem_de_novo"));
            dialogs.expect(u8("Ordem de serviço %1 já foi faturada na nota fiscal de serviço da venda %2.").arg(ordem).arg(nfse)).accept();
            clica(f->btnLoadOs);
            EXPECT_FALSE(f->itemEmEdicao());
            clica(f->btnCancelar);
        });
        lista->actServico->trigger();
        foto(*lista, QStringLiteral("mes5_oficina_lista_notas"));
        clica(lista->btnSair);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(nfse, nfe) << "the service invoice of the order was not stored";

    // What the two invoices stored: the goods NF-e its part and its link to the order; the
    // service invoice the labour, as an NFS-e of the order's customer.
    const QVariantMap pNfe{{QStringLiteral("v"), nfe}}, pNfse{{QStringLiteral("v"), nfse}};
    const auto nota = linhasSql(app, QStringLiteral("SELECT COD_CLI, VLR_PRO FROM NOTA_FISCAL WHERE NRO_VEN = :v"), pNfe);
    ASSERT_EQ(nota.size(), 1);
    EXPECT_EQ(nota[0][0].toInt(), codCliente);
    const double precoAcrescido = r2(valorSql(app, QStringLiteral("SELECT VLR_VEN FROM MERCADORIAS WHERE COD_RED = :c"), {{QStringLiteral("c"), codAcrescido}}).toDouble());
    EXPECT_NEAR(nota[0][1].toDouble(), r2(totalPecas + r2(precoAcrescido * kQuantidadeAcrescida)), 0.001);
    const auto itensNota = linhasSql(app, QStringLiteral("SELECT COD_MER, SUB_TOT FROM ITENS_NOTA WHERE NRO_VEN = :v ORDER BY NRO_ITEM"), pNfe);
    ASSERT_EQ(itensNota.size(), 2);
    EXPECT_EQ(itensNota[0][0].toInt(), codPeca);
    EXPECT_NEAR(itensNota[0][1].toDouble(), totalPecas, 0.001);
    EXPECT_EQ(itensNota[1][0].toInt(), codAcrescido);
    // Stock: the part left once, with the order; the added good left with the invoice.
    EXPECT_NEAR(valorSql(app, estoqueSql, {{QStringLiteral("c"), codPeca}}).toDouble(), pecaAntes, 0.0005);
    EXPECT_NEAR(valorSql(app, estoqueSql, {{QStringLiteral("c"), codAcrescido}}).toDouble(), acrescidoAntes - kQuantidadeAcrescida, 0.0005);
    // The order billed by its invoices: "4 - Faturada", linked to both.
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = :o"), {{QStringLiteral("o"), ordem}}).toInt(), 4);
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LINK_OPERACAO WHERE MANDA_OPER = 'NOTA FISCAL' AND RECEB_OPER = 'ORDEM SERVICO' "
                                           "AND RECEB_NRO_OPE = :o"),
                       {{QStringLiteral("o"), ordem}})
                  .toInt(),
              2);
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LINK_OPERACAO WHERE MANDA_OPER = 'NOTA FISCAL' AND MANDA_NRO_OPE = :v "
                                           "AND RECEB_OPER = 'ORDEM SERVICO' AND RECEB_NRO_OPE = :o"),
                       {{QStringLiteral("v"), nfe}, {QStringLiteral("o"), ordem}})
                  .toInt(),
              1);
    const auto servico = linhasSql(app, QStringLiteral("SELECT N.COD_CLI, N.E_NFSE, I.COD_MER, I.SUB_TOT FROM NOTA_FISCAL N "
                                                       "JOIN ITENS_NOTA I ON I.NRO_VEN = N.NRO_VEN WHERE N.NRO_VEN = :v"),
                                   pNfse);
    ASSERT_EQ(servico.size(), 1);
    EXPECT_EQ(servico[0][0].toInt(), codCliente);
    // Its ISS: the service product's 5 % of the labour.
    const auto iss = linhasSql(app, QStringLiteral("SELECT ALIQ_ISS, VLR_SER, VLR_PRO, CFOP_NAT FROM NOTA_FISCAL WHERE NRO_VEN = :v"), pNfse);
    ASSERT_EQ(iss.size(), 1);
    EXPECT_NEAR(iss[0][0].toDouble(), 5.0, 0.001);
    EXPECT_NEAR(iss[0][1].toDouble(), r2(valorServicos * 5 / 100), 0.001);
    EXPECT_NEAR(iss[0][2].toDouble(), valorServicos, 0.001);
    EXPECT_EQ(iss[0][3].toString().trimmed(), QStringLiteral("5.933"));
    EXPECT_EQ(servico[0][1].toString().trimmed(), QStringLiteral("T"));
    EXPECT_EQ(servico[0][2].toInt(), codServico);
    EXPECT_NEAR(servico[0][3].toDouble(), valorServicos, 0.001);

    // The dashboard: the billed orders; the two invoices never sent kept apart from the sales,
    // with the added good they took out of the stock at its cost (what the month held before
    // them read on the dashboard opened before).
    const QHash<QString, QString> depois = painel(QStringLiteral("mes5_oficina_indicadores"));
    EXPECT_EQ(depois.value(QStringLiteral("nord4")), valorSql(app, QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERVICO WHERE STATUS_ORD = 4")).toString());
    EXPECT_EQ(depois.value(QStringLiteral("nord3")), valorSql(app, QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERVICO WHERE STATUS_ORD = 3")).toString());
    const int naoEnviadas = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL WHERE NRO_VEN IN (:a, :b) AND NOTA_IMP = 'F'"),
                                     {{QStringLiteral("a"), nfe}, {QStringLiteral("b"), nfse}})
                                .toInt();
    EXPECT_EQ(naoEnviadas, 2);
    EXPECT_EQ(depois.value(QStringLiteral("nNotaPendMes")).toInt(), antes.value(QStringLiteral("nNotaPendMes")).toInt() + naoEnviadas);
    EXPECT_EQ(depois.value(QStringLiteral("lblNotaOMes")), antes.value(QStringLiteral("lblNotaOMes")));
    EXPECT_EQ(depois.value(QStringLiteral("lblNotaVMes")), antes.value(QStringLiteral("lblNotaVMes")));
    const double custoAcrescido = valorSql(app, QStringLiteral("SELECT COALESCE(NULLIF(VLR_CUS, 0), NULLIF(VLR_COM, 0), CUSTO_OPE) FROM MERCADORIAS WHERE COD_RED = :c"),
                                           {{QStringLiteral("c"), codAcrescido}})
                                      .toDouble();
    EXPECT_EQ(depois.value(QStringLiteral("lblInvPendente")), dinheiro(r2(numero(antes.value(QStringLiteral("lblInvPendente"))) +
                                                                           r2(kQuantidadeAcrescida * custoAcrescido))));
}

} // namespace vk::test
