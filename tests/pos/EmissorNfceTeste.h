#pragma once
// A counter fixture on the NFC-e printer with the emitter's stand-in: the IBGE lists, the emitter's
// settings with its communication folder, the fiscal console and the program's own document text
// writer, the NFC-e series and the items' taxes, and the stand-in started on the folder. `Base`
// is a counter fixture (FrenteFixture or one made from it). A child test program (bancosDoPai)
// works on its parent's rows and emitter: it makes its own console and starts nothing.
#include <tests/fiscal/ProcessoEmissor.h>

#include <core/negocio/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <fiscal/nfe/TextoNfe.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

namespace vk::test {

template <class Base>
class ComEmissorNfce : public Base {
protected:
    using Base::aplicativo;
    using Base::nfe;
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        const QString programa = vk::os::programFolder();
        vk::os::setProgramFolder(QString()); // the IBGE lists of the program's own folder
        ibge.CreateFileEstadoCidade();
        vk::os::setProgramFolder(programa);
        com = this->folder() + QStringLiteral("/com/");
        roteiroPath = this->folder() + QStringLiteral("/roteiro.txt");
        relogioNfe.m_agora = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15));
        // A child test program works on its parent's rows and emitter.
        if (this->bancosDoPai()) {
            this->estacao(231); // the counter fixture set its own model
            criaConsole();
            return;
        }
        QDir().mkpath(com + QStringLiteral("-fil"));
        QDir().mkpath(com + QStringLiteral("-resp"));
        nfe->dtmConectBanco(true);
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"),
                        {"NOM_EMI", "MERCADO BOA VISTA LTDA", "FAN_EMI", "BOA VISTA", "CNPJ_EMI", "11.222.333/0001-81", "PATH_COMUNICACAO",
                         com, "COD_UF_EMI", "43", "UF_EMI", "RS", "MUN_EMI", "PORTO ALEGRE", "COD_MUN_EMI", "4314902", "COD_REG_TRIB",
                         "3", "TIPO_EMI", "J", "NRO_COPIAS1", "1", "CONTINGENCIA", "1", "END_EMI", "RUA DAS FLORES", "NRO_END_EMI",
                         "120", "BAI_EMI", "CENTRO", "CEP_EMI", "90010-000", "IE_EMI", "0960001234"});
        ASSERT_TRUE(nfe->dtmNFECommit());
        criaConsole();

        // The NFC-e printer, the series and the items' taxes.
        this->estacao(231);
        this->ajuste(QStringLiteral("edtSerieNfcE"), QStringLiteral("1"));
        this->sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, ALIQ_PIS_V, ALIQ_COFINS_V, CFOP_ECF) VALUES (4, '01 - Tributada', 1.65, 7.6, '5.102')"));
        this->sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, BASE_ICMS, ICMS_ST) VALUES (9, '000', 18, 100, 0)"));
        this->sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 4, COD_TRI_NFCE = 9, COD_NCM = '10063021'"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        iniciaEmissor();
    }
    void TearDown() override
    {
        if (!this->bancosDoPai()) paraEmissor();
        soltaConsole();
        Base::TearDown();
    }

    // The console and the text writer over the fiscal-document module in force (made again
    // once the modules were, after a program stopped).
    void criaConsole()
    {
        soltaConsole();
        nfe->dtmConectBanco(true);
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogioNfe);
        frmPrintNotasQel = console.get();
        vk::nfe::instalaEscritorTextoDocumento(*nfe, ibge);
    }
    void soltaConsole()
    {
        this->form.reset();
        vk::nfe::removeEscritorTextoDocumento();
        frmPrintNotasQel = nullptr;
        console.reset();
    }

    void iniciaEmissor() { vk::test::nfe::iniciaProcessoEmissor(processo, com, roteiroPath); }
    void paraEmissor() { vk::test::nfe::paraProcessoEmissor(processo, roteiroPath); }
    void roteiro(const QString& chave, const QString& valor) { vk::test::nfe::linhaDoRoteiro(roteiroPath, chave, valor); }
    // The document text file as the emitter took it.
    QString recebido(int numero)
    {
        QFile f(roteiroPath + QStringLiteral(".recebidos/nfce001") + QString::number(numero).rightJustified(9, QLatin1Char('0')) +
                QLatin1Char('#') + kCnpjEmitente + QStringLiteral(".txt"));
        return f.open(QIODevice::ReadOnly) ? vk::nfe::deWindows1252(f.readAll()) : QString();
    }
    // The document's row in the fiscal database.
    QVariantMap linha(int numero)
    {
        return nfe->primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND MODELO_NF = 65"), {{QStringLiteral("n"), numero}});
    }

    inline static const QString kCnpjEmitente = QStringLiteral("11222333000181");
    TabelasIbge ibge;
    vk::nfe::RelogioTeste relogioNfe{2};
    std::unique_ptr<TfrmPrintNotasQel> console;
    std::unique_ptr<QProcess> processo;
    QString com, roteiroPath;
};

} // namespace vk::test
