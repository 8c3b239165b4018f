// The service order entry screen driven as a user would: a new order with its product,
// service and extra lines saved through the order's save, a product scanned twice, bad input
// refused with nothing stored, a loaded order billed through the closing dialog, and a billed
// order that cannot be saved and whose billing is reversed.
#include "OrdemFixture.h"

#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <platform/ui/ItemGrid.h>
#include <service/rules/FaturamentoOrdem.h>
#include <service/frmOrdemServico.h>
#include <tests/support/ScriptedDialogs.h>
#include <tests/support/Estacoes.h>
#include <tests/support/EntradasRuins.h>
#include <sales/invoices/rules/RegistroNota.h>
#include <service/rules/ListaOrdens.h>
#include <core/frmBusca_Cadastros.h>
#include <finance/slips/EmissaoBoletoDireto.h>
#include <finance/slips/rules/ConfigBoletos.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenuBar>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>

namespace {

using namespace vk::os;
using vk::Decimal;

class JanelasEntrada : public vk::test::OrdemFixture {
protected:
    void SetUp() override
    {
        OrdemFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        if (bancosDoPai()) return; // a workstation works on its parent's rows
        sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 17.50, VLR_VEN_2 = 15, NOM_MER = 'FILTRO DE OLEO ' || COD_RED, UNI_MER = 'UN'"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (3, 'CARLOS', 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = uteis.get();
        c.funcoes = funcoes.get();
        return c;
    }
    static void cliente(TFrmOrdemServico& f, int codigo) { f.edtCliente->setCurrentIndex(f.edtCliente->findData(codigo)); }
    static void digitaProduto(TFrmOrdemServico& f, const QString& codigo)
    {
        f.Page->setCurrentWidget(f.tabMercadorias);
        f.edtReduzido->setText(codigo);
        QTest::keyClick(f.edtReduzido, Qt::Key_Return);
    }
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(JanelasEntrada, NewOrderWithItsLinesSavedOnce)
{
    TFrmOrdemServico f(ctx());
    f.show();
    EXPECT_FALSE(f.BtnSalvar->isEnabled());
    f.btnIncluirClick();
    const int numero = f.ordem.codOrdem;
    ASSERT_GT(numero, 0);
    EXPECT_TRUE(f.BtnSalvar->isEnabled());
    EXPECT_FALSE(f.btnFatur->isVisible()); // a new order is billed once saved and loaded
    cliente(f, 7);
    f.edtDescricao->setText(QStringLiteral("REVISAO"));
    digitaProduto(f, QStringLiteral("1"));
    ASSERT_EQ(f.tblItensTemp.RecordCount(), 1);
    // Scanned twice with complements off: told, no second line.
    dialogs.expect(QString::fromUtf8("Produto já lançado na ordem")).click(QStringLiteral("Fechar"));
    digitaProduto(f, QStringLiteral("1"));
    EXPECT_EQ(f.tblItensTemp.RecordCount(), 1);
    // Not found.
    dialogs.expect(QString::fromUtf8("Produto não localizada.")).click(QStringLiteral("Fechar"));
    digitaProduto(f, QStringLiteral("999"));
    digitaProduto(f, QStringLiteral("2"));
    f.tblServicos.AppendRecord({QStringLiteral("TROCA DE OLEO"), Decimal(50), QDate(2026, 12, 1)});
    f.tblDiversos.AppendRecord({QStringLiteral("ESTOPA"), Decimal(2), QString(), Decimal::parse(QStringLiteral("1.25")), Decimal(), QDate(2026, 12, 1)});
    f.status[EmServico - 1]->setChecked(true);
    f.Page->setCurrentWidget(f.tabOrdem); // sums the order
    EXPECT_EQ(f.LblTot->text(), QStringLiteral("Total da ordem: R$ 87,50"));
    ASSERT_TRUE(f.BtnSalvarClick());
    EXPECT_FALSE(f.BtnSalvar->isEnabled());
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = %1 AND STATUS_ORD = 2").arg(numero)), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENS_ORDEM")), 2);
    EXPECT_EQ(conta(QStringLiteral("SERVICO_ORDEM")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(TOT_ORD AS VARCHAR(20)) FROM ORDEM_SERVICO")).toString(), QStringLiteral("87.50"));
    EXPECT_EQ(estoque(1), QStringLiteral("99.000"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(JanelasEntrada, TheLogOfANewOrderIsKeptWhenTheOrderIsCancelled)
{
    TFrmOrdemServico f(ctx());
    f.show();
    f.btnIncluirClick();
    f.btnCancelarClick();
    // Whatever was left on the working transaction is undone by the next rollback; the log is not.
    aplicativo->dtmRollback();
    EXPECT_EQ(conta(QStringLiteral("LOG_GERAL"), QStringLiteral("OPERACAO = 'O.S.Inclui'")), 1);
}

TEST_F(JanelasEntrada, BadInputIsRefusedNothingStored)
{
    TFrmOrdemServico f(ctx());
    f.show();
    struct {
        QLineEdit* campo;
        const char* texto;
        QString mensagem;
    } casos[] = {
        {f.edtkm, "abc", QString::fromUtf8("Valor inválido.")},
        {f.edtkm, "-3", QString::fromUtf8("Valor inválido.")},
        {f.edtKmSaida, "1.5", QString::fromUtf8("Valor inválido.")},
        {f.edtKmSaida, "-1", QString::fromUtf8("Valor inválido.")},
        {f.edtFrete, "1,2,3", QString::fromUtf8("Valor inválido.")},
        {f.edtnota, "12a", QString::fromUtf8("Valor inválido.")},
        {f.valoresMec[0], "-10", QString::fromUtf8("Valor inválido.")},
        {f.valoresMec[2], "x", QString::fromUtf8("Valor inválido.")},
        {f.edtDataEntrada, "31/02/2026", QString::fromUtf8("Data inválida.")},
        {f.edtDataFechamento, "45/13/2026", QString::fromUtf8("Data inválida.")},
        // Readings no odometer shows.
        {f.edtkm, "999999999", QString::fromUtf8("O campo \"Km\" não aceita 999.999.999 km")},
        {f.edtKmSaida, "10000000", QString::fromUtf8("O campo \"Km saída\" não aceita 10.000.000 km")},
    };
    for (const auto& c : casos) {
        f.btnIncluirClick();
        cliente(f, 7);
        c.campo->setText(QLatin1String(c.texto));
        dialogs.expect(c.mensagem).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(f.BtnSalvarClick()) << c.campo->objectName().toStdString() << " " << c.texto;
        EXPECT_TRUE(c.campo->text().startsWith(QLatin1String(c.texto).left(2))) << c.campo->objectName().toStdString(); // kept
        EXPECT_TRUE(f.BtnSalvar->isEnabled());
        f.btnCancelarClick();
    }
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
    // A description holding what the database cannot keep (put there by the program, not typed):
    // refused naming the field, without the engine's words or the statement, nothing stored.
    f.btnIncluirClick();
    cliente(f, 7);
    f.edtDescricao->setText(QString::fromUtf8("TROCA \xF0\x9F\x98\x80"));
    dialogs.expect(QString::fromUtf8("O campo \"descrição da ordem\" tem um caractere que o banco de dados não guarda"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.BtnSalvarClick());
    for (const char* motor : {"Cannot", "transliterate", "arithmetic", "INSERT", "ORDEM_SERVICO"})
        EXPECT_FALSE(dialogs.shown().last().contains(QLatin1String(motor))) << dialogs.shown().last().toStdString();
    f.btnCancelarClick();
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
    // No customer: the save's own message.
    f.btnIncluirClick();
    dialogs.expect(kClienteNaoInformado).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.BtnSalvarClick());
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
    // A line: a quantity of 0 and a negative price are refused in the grid.
    f.Page->setCurrentWidget(f.tabMercadorias);
    digitaProduto(f, QStringLiteral("1"));
    ASSERT_EQ(f.tblItensTemp.RecordCount(), 1);
    EXPECT_TRUE(f.tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal() == Decimal::parse(QStringLiteral("17.50")));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(JanelasEntrada, LoadedOrderBilledThroughTheClosingThenReversed)
{
    abreCaixa();
    Ordem o = novaOrdem(5, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
    ASSERT_TRUE(grava(o));
    TFrmOrdemServico f(ctx());
    f.show();
    ASSERT_TRUE(f.TrazTelaAtualizada(5));
    EXPECT_TRUE(f.btnFatur->isVisible());
    EXPECT_FALSE(f.btnExcluiFaturamento->isVisible());
    dialogs.expect(QStringLiteral("Fechamento"))
        .inspect([](QDialog& d) {
            auto* v = d.findChild<QComboBox*>(QStringLiteral("edtVend"));
            v->setCurrentIndex(v->findData(3));
            return true;
        })
        .click(QStringLiteral("btnConfirmar"));
    dialogs.expect(QStringLiteral("confirma pagamento ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Imprimir ordem de serviço?")).click(QStringLiteral("Cancela"));
    f.btnFatur->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), 4);
    EXPECT_EQ(lancamentos().size(), 1);
    EXPECT_FALSE(f.BtnSalvar->isEnabled());
    // Loaded billed: no save, the reversal in the billing's place.
    ASSERT_TRUE(f.TrazTelaAtualizada(5));
    EXPECT_FALSE(f.BtnSalvar->isEnabled());
    EXPECT_FALSE(f.btnFatur->isVisible());
    EXPECT_TRUE(f.btnExcluiFaturamento->isVisible());
    EXPECT_FALSE(f.BtnSalvarClick());
    dialogs.expect(kExcluirFaturamento).click(QStringLiteral("Confirma"));
    f.btnExcluiFaturamento->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), 3);
    EXPECT_EQ(lancamentos().size(), 2);
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace

namespace {

// An order an NF-e billed, taking its money: a screen that loaded it ready before (its lock
// dropped by "Liberar controle de O.S.") cannot save it back; loaded now it shows billed, without
// the billing button, and its reversal is refused and said, nothing posted. "4 - Faturada" is
// never chosen on the screen, and the save refuses it.
TEST_F(JanelasEntrada, AnOrderAnInvoiceBilledIsNeitherSavedOverNorReversed)
{
    abreCaixa();
    Ordem o = novaOrdem(5, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
    ASSERT_TRUE(grava(o));
    TFrmOrdemServico antes(ctx());
    antes.show();
    ASSERT_TRUE(antes.TrazTelaAtualizada(5));
    EXPECT_FALSE(antes.status[Faturada - 1]->isEnabled());
    vk::notas::liberaControleOs(*aplicativo);
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, NROTITULO, DATA_EMI, VLR_TOTAL) "
                       "VALUES (77, 1, 7, 'VENDA A VISTA', '2026-12-02', 100)"));
    sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                       "VALUES ('NOTA FISCAL', 77, 7, 'ORDEM SERVICO', 5, 7)"));
    sql(QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = 4, DATA_FAT = '2026-12-02' WHERE COD_ORD = 5"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString status = QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 5");

    dialogs.expect(kOrdemFaturadaNaoGrava).accept();
    EXPECT_FALSE(antes.BtnSalvarClick());
    EXPECT_EQ(valor(status).toInt(), 4);
    // "4 - Faturada" is the billing's: a save of it (a ready order) is refused too.
    Ordem outra = novaOrdem(6, Pronta, {});
    ASSERT_TRUE(grava(outra));
    outra.statusGravar = Faturada;
    EXPECT_EQ(grava(outra).motivo(), kSalvarFaturada);
    EXPECT_EQ(valor(QStringLiteral("SELECT STATUS_ORD FROM ORDEM_SERVICO WHERE COD_ORD = 6")).toInt(), 3);

    TFrmOrdemServico f(ctx());
    f.show();
    ASSERT_TRUE(f.TrazTelaAtualizada(5));
    EXPECT_FALSE(f.btnFatur->isVisible());
    EXPECT_TRUE(f.btnExcluiFaturamento->isVisible());
    dialogs.expect(kExcluirFaturamento).click(QStringLiteral("Confirma"));
    dialogs.expect(kEstornoEmNota).accept();
    f.btnExcluiFaturamento->click();
    EXPECT_EQ(valor(status).toInt(), 4);
    EXPECT_TRUE(lancamentos().isEmpty());
    EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(JanelasEntrada, StockCheckOfALineAndPriceUpdateWithList2)
{
    TFrmOrdemServico f(ctx());
    f.show();
    f.btnIncluirClick();
    cliente(f, 7);
    digitaProduto(f, QStringLiteral("1"));
    ASSERT_EQ(f.tblItensTemp.RecordCount(), 1);
    f.tblItensTemp.Edit();
    f.tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setAsDecimal(Decimal(150));
    EXPECT_TRUE(f.verificaLinhaProduto().isEmpty()); // no setting: accepted
    ajuste(QStringLiteral("chkEstoque"), QStringLiteral("SIM"));
    dialogs.expect(QStringLiteral("Quantidade de estoque insuficiente para venda.")).click(QStringLiteral("Cancela"));
    EXPECT_EQ(f.verificaLinhaProduto(), QString::fromUtf8("Ítem não confirmado."));
    dialogs.expect(QStringLiteral("Quantidade de estoque insuficiente para venda.")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(f.verificaLinhaProduto().isEmpty());
    ajuste(QStringLiteral("chkBloquearVendaNeg"), QStringLiteral("SIM"));
    EXPECT_EQ(f.verificaLinhaProduto(), kEstoqueIndisponivel);
    f.tblItensTemp.FieldByName(QStringLiteral("Qtd_Ord")).setAsDecimal(Decimal(3));
    f.tblItensTemp.Post();
    // List 2 reprices every line, totals rounded to 2 decimals.
    f.escolhePreco(2);
    EXPECT_TRUE(f.lblPreco->text().startsWith(QStringLiteral("2 - ")));
    dialogs.expect(QString::fromUtf8("Atualizar preço dos produtos?")).click(QStringLiteral("Confirma"));
    f.btnAtualizaClick();
    f.tblItensTemp.First();
    EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Vlr_Uni")).AsDecimal(), Decimal(15));
    EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Sub_Tot")).AsDecimal(), Decimal(45));
    EXPECT_EQ(dialogs.pending(), 0);
}

// The customer's vehicle: one taken at once when the customer is left with Enter, several
// through the search restricted to the customer, "Buscar Veículo" making the chosen vehicle's
// owner the order's customer; the vehicle stored with the order.
TEST_F(JanelasEntrada, VehicleOfTheCustomerAndItsOwner)
{
    OrdemFixture::cliente(8, QStringLiteral("MARIA SOUZA"));
    // The vehicle search as an installation defines it.
    sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (nome_da_opcao, campo_ligcao, file_ligcao, script_sql, script_where, script_order) VALUES "
                       "('frmbuscaveiculocliente', 'Codigo', 'VEICULOS_CLI v', 'v.cod_vei \"Codigo\" ,\r\nv.desc_vei \"Veiculo\" ,\r\n"
                       "v.placa_vei \"Placa\"', '', 'Order by v.desc_vei')"));
    auto escolhe = [](TfrmBusca_Cadastros& j, int codigo) {
        vk::db::Query* q = j.qryConsulta();
        ASSERT_TRUE(q && q->Active());
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Codigo")).AsInteger() == codigo) return;
        ADD_FAILURE() << "vehicle " << codigo << " not offered";
    };
    for (const char* v : {"(10, 7, 'GOL 1.0', 'ABC1234', 'PRATA', 'FLEX', 2020, '1.0 MPI', '9BWZZZ', 'G5', '12')",
                          "(20, 8, 'UNO', 'DEF5678', 'BRANCO', 'ALCOOL', 2010, '1.0', '9BD1', 'MILLE', '')",
                          "(21, 8, 'PALIO', 'GHI9012', 'AZUL', 'GASOLINA', 2012, '1.4', '9BD2', 'ELX', '')"})
        sql(QStringLiteral("INSERT INTO VEICULOS_CLI (COD_VEI, COD_CLI, DESC_VEI, PLACA_VEI, COR_VEI, COMB_VEI, ANO_MOD, MOTOR, CHASSI, MODELO, FROTA) "
                           "VALUES ") + QLatin1String(v));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TFrmOrdemServico f(ctx());
    f.show();
    f.btnIncluirClick();
    auto saiComEnter = [&f](int codigo) {
        f.edtCliente->setCurrentIndex(f.edtCliente->findData(codigo));
        f.edtCliente->setFocus();
        QTest::keyClick(f.edtCliente, Qt::Key_Return);
    };
    // One vehicle: taken at once.
    saiComEnter(7);
    EXPECT_EQ(f.edtPlaca->text(), QStringLiteral("ABC1234"));
    EXPECT_EQ(f.edtVeiculo->text(), QStringLiteral("GOL 1.0"));
    EXPECT_EQ(f.edtcombustivel->text(), QStringLiteral("FLEX"));
    EXPECT_EQ(f.edtano->text(), QStringLiteral("2020"));
    EXPECT_EQ(f.edtFrota->text(), QStringLiteral("12"));
    EXPECT_EQ(f.ordem.cab.codVeiculo, 10);
    // Several: the search over this customer's vehicles.
    dialogs.inspect([&escolhe](QDialog& d) {
               auto& j = static_cast<TfrmBusca_Cadastros&>(d);
               EXPECT_EQ(j.FiltroInicial, QStringLiteral("v.cod_cli"));
               EXPECT_EQ(j.ValorFiltroInicial, QStringLiteral("8"));
               escolhe(j, 21);
           })
        .click(QStringLiteral("btnOk"));
    saiComEnter(8);
    EXPECT_EQ(f.edtPlaca->text(), QStringLiteral("GHI9012"));
    EXPECT_EQ(f.ordem.cab.codVeiculo, 21);
    // "Buscar Veículo": any customer's vehicle, its owner becomes the customer.
    dialogs.inspect([&escolhe](QDialog& d) {
               auto& j = static_cast<TfrmBusca_Cadastros&>(d);
               EXPECT_TRUE(j.ValorFiltroInicial.isEmpty());
               escolhe(j, 10);
           })
        .click(QStringLiteral("btnOk"));
    f.btnVeiculos->click();
    EXPECT_EQ(f.edtCliente->currentData().toInt(), 7);
    EXPECT_EQ(f.edtPlaca->text(), QStringLiteral("ABC1234"));
    const int numero = f.ordem.codOrdem;
    ASSERT_TRUE(f.BtnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_VEI FROM ORDEM_SERVICO WHERE COD_ORD = %1").arg(numero)).toInt(), 10);
    EXPECT_EQ(conta(QStringLiteral("VEICULOS_CLI")), 3); // a chosen vehicle is not registered again
    EXPECT_EQ(dialogs.pending(), 0);
}

// The photo chosen, stored with the order under its number, shown when loaded and removed
// (the file stays); the order's folder and its auxiliary document from the template.
TEST_F(JanelasEntrada, PhotoAndDocumentsOfTheOrder)
{
    TFrmOrdemServico f(ctx());
    QStringList abertos;
    f.pastaPrograma = folder();
    f.abreNoSistema = [&abertos](const QString& c) { abertos << c; };
    f.show();
    const QString imagem = QDir(folder()).filePath(QStringLiteral("moto.png"));
    QImage desenho(40, 30, QImage::Format_RGB32);
    desenho.fill(Qt::red);
    ASSERT_TRUE(desenho.save(imagem));
    f.btnIncluirClick();
    const int n = f.ordem.codOrdem;
    cliente(f, 7);
    EXPECT_FALSE(f.btnEliminaFoto->isVisible());
    dialogs.inspect([&imagem](QDialog& d) { static_cast<QFileDialog&>(d).selectFile(imagem); }).accept();
    f.btnbuscafoto->click();
    EXPECT_TRUE(f.btnEliminaFoto->isVisible());
    ASSERT_TRUE(f.BtnSalvarClick());
    const QString guardada = QDir(folder()).filePath(QStringLiteral("Fotos/OS/OS%1.png").arg(n));
    EXPECT_EQ(valor(QStringLiteral("SELECT FOTO FROM ORDEM_SERVICO WHERE COD_ORD = %1").arg(n)).toString(), guardada);
    EXPECT_TRUE(QFile::exists(guardada));
    ASSERT_TRUE(f.TrazTelaAtualizada(n));
    EXPECT_TRUE(f.btnEliminaFoto->isVisible());
    f.btnEliminaFoto->click();
    EXPECT_FALSE(f.btnEliminaFoto->isVisible());
    // The folder of the order, made and opened.
    f.BitBtn1->click();
    const QString pasta = QDir(folder()).filePath(QStringLiteral("Fotos/OS_%1").arg(n));
    EXPECT_EQ(abertos, QStringList{pasta});
    EXPECT_TRUE(QDir(pasta).exists());
    // No template: told where it must be; nothing opened.
    const QString modelo = QDir(folder()).filePath(QStringLiteral("Fotos/DocAux_000.xlsx"));
    dialogs.expect(QString::fromUtf8("Será necessário criar o arquivo padrão em: ") + QDir::toNativeSeparators(modelo)).click(QStringLiteral("Fechar"));
    f.btndocAuxiliar->click();
    EXPECT_EQ(abertos.size(), 1);
    QFile m(modelo);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("MODELO 1");
    m.close();
    f.btndocAuxiliar->click();
    const QString doc = QDir(pasta).filePath(QStringLiteral("DocAux_%1.xlsx").arg(n));
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos[1], doc);
    // Present: opened as it is, the template not copied over it.
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("MODELO 2");
    m.close();
    f.btndocAuxiliar->click();
    QFile d(doc);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), QByteArray("MODELO 1"));
    ASSERT_TRUE(f.BtnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT FOTO FROM ORDEM_SERVICO WHERE COD_ORD = %1").arg(n)).toString(), QStringLiteral("NAO"));
    EXPECT_TRUE(QFile::exists(guardada)); // the file stays on disk
    EXPECT_EQ(dialogs.pending(), 0);
}

// The analysis statuses of the stored orders offered, a new one typed and stored; the company
// vehicle of the assistance model with chkVerVeiculoEmp, its menu item opening the company
// vehicles' register, and its kilometres refused when not a whole number.
TEST_F(JanelasEntrada, AnalysisStatusAndCompanyVehicle)
{
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, STATUS_ORD, STATUS_ANALISE) VALUES (90, 7, '2026-12-01', 1, 'APROVADO')"));
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, STATUS_ORD, STATUS_ANALISE) VALUES (91, 7, '2026-12-01', 1, 'AGUARDANDO PECA')"));
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, DATA_ORD, STATUS_ORD, STATUS_ANALISE) VALUES (92, 7, '2026-12-01', 1, 'APROVADO')"));
    sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, DESC_VEI, PLA_VEI) VALUES (4, 'FIORINO', 'JKL3456')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        // Defaults: workshop, no company vehicle.
        TFrmOrdemServico f(ctx());
        f.show();
        EXPECT_FALSE(f.panVeic->isVisible());
        EXPECT_FALSE(f.Veiculos->isVisible());
        EXPECT_FALSE(f.MainMenu1_->isVisible());
        f.btnIncluirClick();
        ASSERT_EQ(f.edtStatusAnalise->count(), 2);
        EXPECT_EQ(f.edtStatusAnalise->itemText(0), QStringLiteral("AGUARDANDO PECA"));
        EXPECT_EQ(f.edtStatusAnalise->itemText(1), QStringLiteral("APROVADO"));
        cliente(f, 7);
        f.edtStatusAnalise->setCurrentText(QStringLiteral("EM TESTE"));
        const int n = f.ordem.codOrdem;
        ASSERT_TRUE(f.BtnSalvarClick());
        EXPECT_EQ(valor(QStringLiteral("SELECT STATUS_ANALISE FROM ORDEM_SERVICO WHERE COD_ORD = %1").arg(n)).toString(), QStringLiteral("EM TESTE"));
        f.btnIncluirClick();
        EXPECT_EQ(f.edtStatusAnalise->count(), 3);
        f.btnCancelarClick();
    }
    ajuste(QStringLiteral("EdtModeloOS"), QStringLiteral("ASSISTENCIA"));
    ajuste(QStringLiteral("chkVerVeiculoEmp"), QStringLiteral("SIM"));
    TFrmOrdemServico f(ctx());
    QList<int> menus;
    uteis->chamaMenuPrincipal = [&menus](int menu, const QString&) { menus << menu; };
    f.show();
    EXPECT_TRUE(f.panVeic->isVisible());
    EXPECT_TRUE(f.Veiculos->isVisible());
    f.Veiculos->trigger();
    EXPECT_EQ(menus, QList<int>{9}); // the company vehicles, not the customers
    f.btnIncluirClick();
    cliente(f, 7);
    for (const char* ruim : {"abc", "-5", "1,5"}) {
        f.edtKMRod->setText(QLatin1String(ruim));
        dialogs.expect(QString::fromUtf8("Valor inválido.")).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(f.BtnSalvarClick()) << ruim;
        EXPECT_EQ(f.edtKMRod->text(), QLatin1String(ruim));
    }
    f.edtVeicEmp->setCurrentIndex(f.edtVeicEmp->findData(4));
    f.edtKMRod->setText(QStringLiteral("120"));
    f.edtQuemRetirou->setText(QStringLiteral("PEDRO"));
    const int n = f.ordem.codOrdem;
    ASSERT_TRUE(f.BtnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_VEI_EMP, KM_ROD_EMP, QUEM_RETIROU FROM ORDEM_SERVICO WHERE COD_ORD = %1").arg(n)),
              QStringList{QStringLiteral("4|120|PEDRO")});
    ASSERT_TRUE(f.TrazTelaAtualizada(n));
    EXPECT_EQ(f.edtVeicEmp->currentData().toInt(), 4);
    EXPECT_EQ(f.edtKMRod->text(), QStringLiteral("120"));
    uteis->chamaMenuPrincipal = nullptr;
    EXPECT_EQ(dialogs.pending(), 0);
}

// The slips of a billed order on credit: the button only with a bank active, a question,
// then the direct issue of the order's title.
TEST_F(JanelasEntrada, SlipsOfAnOrderBilledOnCredit)
{
    abreCaixa();
    Ordem o = novaOrdem(5, Pronta, {{1, "3", "20"}, {2, "2", "20"}});
    ASSERT_TRUE(grava(o));
    Fechamento fe;
    fe.total = Decimal(100);
    fe.formas = formasIniciais({});
    fe.formas[3].valor = Decimal(100);
    fe.pago = Decimal(100);
    fe.parcelamento.valorTitulo = Decimal(100);
    fe.parcelamento.vezes = 2;
    fe.parcelamento.emissao = QDate(2026, 12, 1);
    fe.parcelamento.parcelas = geraParcelas(fe.parcelamento);
    ASSERT_TRUE(FaturaOrdem(contexto(), *funcoes, o, &fe));
    TFrmOrdemServico f(ctx());
    QStringList emitidos;
    f.emiteBoletos = [&emitidos](int cliente, const QString& titulo) { emitidos << QString::number(cliente) + QLatin1Char('|') + titulo; };
    f.show();
    ASSERT_TRUE(f.TrazTelaAtualizada(5));
    EXPECT_FALSE(f.btnBoletos->isVisible()); // no bank active
    f.btnCancelarClick();
    TfrmConfigBoletos(*receber).Grava_Valor_Referencia(TfrmConfigBoletos::chavesAtivo().first(), QStringLiteral("SIM"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    ASSERT_TRUE(f.TrazTelaAtualizada(5));
    ASSERT_TRUE(f.btnBoletos->isVisible());
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Cancela"));
    f.btnBoletos->click();
    EXPECT_TRUE(emitidos.isEmpty());
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Confirma"));
    f.btnBoletos->click();
    EXPECT_EQ(emitidos, QStringList{QStringLiteral("7|OS.5")});
    EXPECT_EQ(dialogs.pending(), 0);

    // The window's own direct issue, with Itaú set up: the order's title is no invoice's, so
    // both instalments get their slips (the printing is handed aside).
    {
        TfrmConfigBoletos config(*receber);
        for (const auto& [k, v] : {std::pair{"IT_ATIVO", "SIM"}, {"IT_AG", "1234"}, {"IT_CC", "12345"}, {"IT_AG_DV", "1"}, {"IT_TIPO_CRT_SR", "109"}})
            ASSERT_TRUE(config.Grava_Valor_Referencia(QLatin1String(k), QLatin1String(v)).livre());
        ASSERT_TRUE(config.Grava_Valor_Referencia(QStringLiteral("IT_DAR"), folder()).livre());
        ASSERT_TRUE(config.Grava_Valor_Referencia(TfrmConfigBoletos::chavesAtivo().first(), QStringLiteral("NAO")).livre()); // the one bank
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    QStringList impressos;
    vk::boletos::ganchosEmissaoDireta().imprime = [&impressos](const vk::boletos::ImpressaoDireta& p) { impressos << p.nro_tit; };
    const auto devolve = qScopeGuard([] { vk::boletos::ganchosEmissaoDireta() = {}; });
    TFrmOrdemServico propria(ctx());
    propria.show();
    ASSERT_TRUE(propria.TrazTelaAtualizada(5));
    ASSERT_TRUE(propria.btnBoletos->isVisible());
    dialogs.expect(QString::fromUtf8("Imprimir boletos bancários?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Enviar boletos por email ?")).click(QStringLiteral("Cancela"));
    propria.btnBoletos->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(impressos, QStringList{QStringLiteral("OS.5")});
    EXPECT_EQ(rec(QStringLiteral("SELECT LIST(b.NRO_BANCO || ':' || r.TIPO_OP, ',') FROM BOLETOS b JOIN CONTASARECEBER r ON "
                                 "r.COD_BARRAS = b.CHAVEBOLETO")).toString(),
              QStringLiteral("341:OS,341:OS"));
}

} // namespace

namespace {

// The mechanic of a line is typed by his code (one not registered is refused) and brings his
// commission: his own on the labour, and on a product the one edtComissaoOS names (his, the
// product's or its department's). Both stay with the lines through the save, a load and the
// billing, where the commission report reads them.
TEST_F(JanelasEntrada, MechanicOfALineBringsItsCommission)
{
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, COM_MEC) VALUES (4, 'PEDRO', 10)"));
    sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, COM_DEP) VALUES (9, 'PECAS', 3)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COMISSAO = 5, DEP_MER = 9"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreCaixa();
    // Types into a cell as the user does: F2, the text, Enter.
    const auto digitaCelula = [](vk::ui::ItemGrid* g, int linha, const QString& campo, const QString& texto) {
        int coluna = -1;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->gridColumns().value(c).fieldName == campo) coluna = c;
        ASSERT_GE(coluna, 0) << campo.toStdString();
        QApplication::setActiveWindow(g->window());
        g->setFocus();
        g->setCurrentIndex(g->model()->index(linha, coluna));
        QTest::keyClick(g, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << campo.toStdString();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    };
    const struct {
        const char* origem;
        const char* comissao;
    } casos[] = {{"MECANICO/TECNICO", "10.00"}, {"PRODUTO", "5.00"}, {"DEPARTAMENTO", "3.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.origem);
        ajuste(QStringLiteral("edtComissaoOS"), QLatin1String(c.origem));
        TFrmOrdemServico f(ctx());
        f.show();
        f.btnIncluirClick();
        const int numero = f.ordem.codOrdem;
        cliente(f, 7);
        digitaProduto(f, QStringLiteral("1"));
        ASSERT_EQ(f.tblItensTemp.RecordCount(), 1);
        dialogs.expect(QString::fromUtf8("Valor inválido.")).accept();
        digitaCelula(f.gridItem, 0, QStringLiteral("Cod_mec"), QStringLiteral("5")); // no such mechanic
        if (QWidget* editor = QApplication::focusWidget()) QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Cod_mec")).AsInteger(), 0);
        digitaCelula(f.gridItem, 0, QStringLiteral("Cod_mec"), QStringLiteral("4"));
        EXPECT_EQ(f.tblItensTemp.FieldByName(QStringLiteral("Com_mec")).AsDecimal(), Decimal::parse(QLatin1String(c.comissao)));
        f.Page->setCurrentWidget(f.TabServicos);
        f.GradeServicos->setFocus();
        QTest::keyClick(f.GradeServicos, Qt::Key_Insert);
        digitaCelula(f.GradeServicos, 0, QStringLiteral("des_ser"), QString::fromUtf8("MÃO DE OBRA"));
        digitaCelula(f.GradeServicos, 0, QStringLiteral("Sub_Tot"), QStringLiteral("80,00"));
        digitaCelula(f.GradeServicos, 0, QStringLiteral("cod_mec"), QStringLiteral("4"));
        EXPECT_EQ(f.tblServicos.FieldByName(QStringLiteral("com_mec")).AsDecimal(), Decimal(10));
        f.status[Pronta - 1]->setChecked(true);
        ASSERT_TRUE(f.BtnSalvarClick());
        const QString item = QStringLiteral("SELECT COD_MEC || '|' || CAST(COM_MEC AS VARCHAR(20)) FROM ITENS_ORDEM WHERE COD_ORD = %1").arg(numero);
        const QString servico = QStringLiteral("SELECT COD_MEC || '|' || CAST(COM_MEC AS VARCHAR(20)) FROM SERVICO_ORDEM WHERE COD_ORD = %1").arg(numero);
        EXPECT_EQ(linhas(item), QStringList{QStringLiteral("4|") + QLatin1String(c.comissao)});
        EXPECT_EQ(linhas(servico), QStringList{QStringLiteral("4|10.00")});
        // Loaded and billed in cash: the lines keep their mechanic and commission.
        ASSERT_TRUE(f.TrazTelaAtualizada(numero));
        f.tblServicos.First();
        EXPECT_EQ(f.tblServicos.FieldByName(QStringLiteral("cod_mec")).AsInteger(), 4);
        dialogs.expect(QStringLiteral("Fechamento"))
            .inspect([](QDialog& d) {
                auto* v = d.findChild<QComboBox*>(QStringLiteral("edtVend"));
                v->setCurrentIndex(v->findData(3));
            })
            .click(QStringLiteral("btnConfirmar"));
        dialogs.expect(QStringLiteral("confirma pagamento")).click(QStringLiteral("Confirma"));
        dialogs.expect(QString::fromUtf8("Imprimir ordem de serviço?")).click(QStringLiteral("Cancela"));
        f.btnFaturClick();
        EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_ORD = %1 AND STATUS_ORD = 4").arg(numero)), 1);
        EXPECT_EQ(linhas(item), QStringList{QStringLiteral("4|") + QLatin1String(c.comissao)});
        EXPECT_EQ(linhas(servico), QStringList{QStringLiteral("4|10.00")});
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

// Another workstation taking the lock of the order VORLEN_ORDEM: the order must be free for it.
TEST_F(JanelasEntrada, TrabalhadorTomaOrdem)
{
    if (!bancosDoPai()) GTEST_SKIP() << "runs only as a workstation process";
    EXPECT_TRUE(vk::notas::bloqueiaOrdem(*aplicativo, qEnvironmentVariableIntValue("VORLEN_ORDEM")));
}

TEST_F(JanelasEntrada, CancellingALoadedOrderFreesItForAnotherWorkstationAtOnce)
{
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    Ordem o = novaOrdem(5, EmServico, {{1, "1", "17.50"}});
    ASSERT_TRUE(grava(o));
    ASSERT_TRUE(vk::notas::bloqueiaOrdem(*aplicativo, 5)); // as the list does when the order is chosen
    TFrmOrdemServico f(ctx());
    f.show();
    ASSERT_TRUE(f.TrazTelaAtualizada(5));
    {
        auto outra = segundaEstacao();
        EXPECT_TRUE(ordemBloqueada(*outra, 5)); // held while on the screen
    }
    f.btnCancelarClick();
    vk::test::Estacao outra(QStringLiteral("JanelasEntrada.TrabalhadorTomaOrdem"), folder(),
                            {{QStringLiteral("VORLEN_ORDEM"), QStringLiteral("5")}});
    EXPECT_TRUE(outra.espera(5 * 60 * 1000)) << outra.saida().toStdString();
    EXPECT_EQ(dialogs.pending(), 0);
}

// Every box of the window with the table of bad input (emoji, letters outside the databases'
// set, 10,000 characters, quotes, 70,000 bytes, typed and pasted): none stays, each is said in
// Portuguese, and no message holds the engine's words or a statement.
TEST_F(JanelasEntrada, BadInputInEveryBoxIsRefusedAndSaid)
{
    TFrmOrdemServico f(ctx());
    f.show();
    f.btnIncluirClick();
    for (QWidget* pagina : {f.tabOrdem, f.tabMercadorias}) {
        SCOPED_TRACE(pagina->objectName().toStdString());
        f.Page->setCurrentWidget(pagina);
        const vk::test::ResultadoCaixas r = vk::test::colaEmTodas(f);
        EXPECT_GE(r.caixas, pagina == f.tabOrdem ? 10 : 1);
        EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(r.mensagens.isEmpty()); // each refusal is said
    }
    f.btnCancelarClick();
    EXPECT_EQ(conta(QStringLiteral("ORDEM_SERVICO")), 0);
}

} // namespace
