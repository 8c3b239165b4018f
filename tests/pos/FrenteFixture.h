#pragma once
// The sales counter on the test's databases and the printer simulator: the workstation's row
// names the printer model, the business library and the dialogs' library are the program's, the
// printer waits are instant, and the counter window is driven by keys offscreen.
#include <pos/counter/frmFrenteBD.h>

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <base/frmfuncvkq.h>
#include <devices/drivers/Drivers.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <tests/devices/SimuladorTeste.h>
#include <tests/support/BusinessFixture.h>
#include <tests/support/ScriptedDialogs.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <tests/support/Fiacao.h>

namespace vk::test {

class FrenteFixture : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        sim = std::make_unique<SimuladorTeste>(folder());
        vk::os::setProgramFolder(folder());
        vk::dispositivos::defineEsperaImpressora([](int) {});
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        ger_uteis = uteis.get();
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        uteis->FormCreate();
        criaBibliotecaEFrente();
        estacao(1);
        // A child process works on its parent's rows.
        if (bancosDoPai()) return;
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (1, 'ANA')"));
        mercadoria(1, QStringLiteral("7891234567"), QStringLiteral("ARROZ 5KG"), 10.0, 100);
        mercadoria(2, QStringLiteral("123"), QStringLiteral("QUEIJO KG"), 10.0, 100);
        mercadoria(3, QStringLiteral("12"), QStringLiteral("PRESUNTO KG"), 10.0, 100);
        ASSERT_TRUE(aplicativo->dtmCommit());
        abreCaixa();
    }
    // The desk the counter's sales post to, open as the shop opens it each morning.
    void abreCaixa()
    {
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI) "
                           "VALUES ((SELECT COALESCE(MAX(NRO_CAI), 0) + 1 FROM MOVCAIXA), :t, CURRENT_DATE, CURRENT_DATE, '08:00', 'TESTE', 0, 0, 0)"),
            {{QStringLiteral("t"), funcoes->tipoCaixaDoLancamento(false)}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The business library and the printer front end over the modules in force.
    void criaBibliotecaEFrente()
    {
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(contexto());
        frmFuncoesAplicativo = funcoes.get();
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{});
        front->mensagem = [this](const QString& t) { avisosImpressora << t; };
        vk::dispositivos::instalaDrivers(*front);
        vk::dispositivos::instalaDriversFabricantes(*front);
        LibFiscal = front.get();
    }
    void TearDown() override
    {
        form.reset();
        LibFiscal = nullptr;
        front.reset();
        frmFuncoesAplicativo = nullptr;
        funcoes.reset();
        ger_uteis = nullptr;
        uteis.reset();
        vk::dispositivos::defineEsperaImpressora({});
        vk::os::setProgramFolder(QString());
        BusinessFixture::TearDown();
    }
    // The workstation's printer model (and port).
    void estacao(int modelo, const QString& porta = QStringLiteral("COM1"))
    {
        sql(QStringLiteral("DELETE FROM CONFIG"));
        sql(QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM, CONTROLE_C, NRO_PARCELAS, PERIODO_MEDIO) VALUES (:k, :m, :p, 1, 1, 30)"),
            {{QStringLiteral("k"), SerialDoVolume(QStringLiteral("C:\\"))}, {QStringLiteral("m"), modelo}, {QStringLiteral("p"), porta}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void mercadoria(int codigo, const QString& barras, const QString& nome, double preco, double estoque)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, VLR_VEN_2, VLR_VEN_3, PRO_ATIVO, UNI_MER, "
                           "ICM_PROG, QTD_EST, QTD_EST_2, TEM_GRADE, PRO_SERVICO, PRO_EST, ALIQ_ICMS) "
                           "VALUES (:c, :b, :n, :n, :v, :v, 0, 'T', 'UN', '01', :e, :e, 'F', 'F', 'T', 18)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("b"), barras}, {QStringLiteral("n"), nome}, {QStringLiteral("v"), preco},
             {QStringLiteral("e"), estoque}});
    }
    // Creates the counter and runs its first activation.
    void abre()
    {
        form = std::make_unique<TfrmFrenteBD>(contexto());
        form->show();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
        if (form->PrimeiraAtivacao) form->FormActivate();
        const int vendedor = form->edtVendedor->findData(1);
        if (vendedor >= 0) form->edtVendedor->setCurrentIndex(vendedor);
    }
    // Types a text in a field and ends it with a key (Enter by default).
    void digita(QLineEdit* campo, const QString& texto, int tecla = Qt::Key_Return)
    {
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key(tecla));
    }
    void tecla(int k) { QTest::keyClick(form->edtMercadorias, Qt::Key(k)); }
    QList<QStringList> itensImpressos() const { return sim->argumentos(QStringLiteral("Bematech_FI_VendeItem")); }

    ScriptedDialogs dialogs;
    std::unique_ptr<SimuladorTeste> sim;
    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<TfrmFuncoesAplicativo> funcoes;
    std::unique_ptr<TLibFiscal> front;
    std::unique_ptr<TfrmFrenteBD> form;
    QStringList avisosImpressora;
};

} // namespace vk::test
