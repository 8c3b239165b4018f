#pragma once
// The counter on the NFC-e printer against the emitter's stand-in: the fiscal console and the
// program's own document text writer over the test's databases, the emitter's settings, the
// series and the items' taxes, and the stand-in started per test with its script.
#include "FrenteFixture.h"

#include <tests/fiscal/ProcessoEmissor.h>

#include <core/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <fiscal/nfe/TextoNfe.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <fiscal/nfe/frmPrintNotasQel.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace vk::test {

inline const QString kCnpj = QStringLiteral("11222333000181");

class FrenteNfce : public FrenteFixture {
protected:
    void SetUp() override
    {
        FrenteFixture::SetUp();
        if (HasFatalFailure()) return;
        const QString programa = vk::os::programFolder();
        vk::os::setProgramFolder(QString()); // the IBGE lists of the program's own folder
        ibge.CreateFileEstadoCidade();
        vk::os::setProgramFolder(programa);
        com = folder() + QStringLiteral("/com/");
        QDir().mkpath(com + QStringLiteral("-fil"));
        QDir().mkpath(com + QStringLiteral("-resp"));
        roteiroPath = folder() + QStringLiteral("/roteiro.txt");
        nfe->dtmConectBanco(true);
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"),
                        {"NOM_EMI", "MERCADO BOA VISTA LTDA", "FAN_EMI", "BOA VISTA", "CNPJ_EMI", "11.222.333/0001-81", "PATH_COMUNICACAO",
                         com, "COD_UF_EMI", "43", "UF_EMI", "RS", "MUN_EMI", "PORTO ALEGRE", "COD_MUN_EMI", "4314902", "COD_REG_TRIB",
                         "3", "TIPO_EMI", "J", "NRO_COPIAS1", "1", "CONTINGENCIA", "1", "END_EMI", "RUA DAS FLORES", "NRO_END_EMI",
                         "120", "BAI_EMI", "CENTRO", "CEP_EMI", "90010-000", "IE_EMI", "0960001234"});
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        relogio.m_agora = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15));
        console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogio);
        frmPrintNotasQel = console.get();
        vk::nfe::instalaEscritorTextoDocumento(*nfe, ibge);

        // The NFC-e printer, the series and the items' taxes.
        estacao(231);
        ajuste(QStringLiteral("edtSerieNfcE"), QStringLiteral("1"));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, PC_ECF, ALIQ_PIS_V, ALIQ_COFINS_V, CFOP_ECF) VALUES (4, '01 - Tributada', 1.65, 7.6, '5.102')"));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, BASE_ICMS, ICMS_ST) VALUES (9, '000', 18, 100, 0)"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_PC = 4, COD_TRI_NFCE = 9, COD_NCM = '10063021'"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        iniciaEmissor();
    }
    void TearDown() override
    {
        paraEmissor();
        vk::nfe::removeEscritorTextoDocumento();
        form.reset();
        frmPrintNotasQel = nullptr;
        console.reset();
        FrenteFixture::TearDown();
    }

    void iniciaEmissor() { vk::test::nfe::iniciaProcessoEmissor(processo, com, roteiroPath); }
    void paraEmissor() { vk::test::nfe::paraProcessoEmissor(processo, roteiroPath); }
    void roteiro(const QString& chave, const QString& valor) { vk::test::nfe::linhaDoRoteiro(roteiroPath, chave, valor); }
    // The document text file as the emitter took it.
    QString recebido(int numero)
    {
        QFile f(roteiroPath + QStringLiteral(".recebidos/nfce001") + QString::number(numero).rightJustified(9, QLatin1Char('0')) +
                QLatin1Char('#') + kCnpj + QStringLiteral(".txt"));
        return f.open(QIODevice::ReadOnly) ? vk::nfe::deWindows1252(f.readAll()) : QString();
    }
    QVariantMap linha(int numero)
    {
        return nfe->primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND MODELO_NF = 65"), {{QStringLiteral("n"), numero}});
    }
    QString doEmissor(int numero, const QString& chave)
    {
        QString valor;
        return vk::nfe::Numero_do_Status(*nfe, kCnpj, chave, valor, 65, {numero, 1});
    }

    // A sale of two items: ARROZ 10.00 and two QUEIJO at 10.00, paid in the first form.
    void vende(int forma, const vk::Decimal& pago)
    {
        abre();
        ASSERT_EQ(form->TipoDocumento, QStringLiteral("NFC-E"));
        digita(form->edtMercadorias, QStringLiteral("7891234567"));
        digita(form->edtMercadorias, QStringLiteral("123"), Qt::Key_Tab);
        digita(form->edtQuantidade, QStringLiteral("2"));
        digita(form->edtUnitario, QStringLiteral("10"));
        ASSERT_EQ(form->TotalVenda, vk::Decimal(30));
        form->VistaPrazo1Click(); // F4: the payment panel
        ASSERT_EQ(form->Subtotal, vk::Decimal(30));
        form->comboForma->setCurrentIndex(forma);
        form->mostraValor(form->edtVlrPago1, pago);
    }

    TabelasIbge ibge;
    vk::nfe::RelogioTeste relogio{2};
    std::unique_ptr<TfrmPrintNotasQel> console;
    std::unique_ptr<QProcess> processo;
    QString com, roteiroPath;
};

} // namespace vk::test
