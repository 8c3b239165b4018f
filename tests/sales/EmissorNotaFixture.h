#pragma once
// Sales invoices with the fiscal console and the emitter's stand-in (a process): the emitter's
// settings, the console, products, nature and customer ready for an NF-e, an instalment invoice
// stored, its issue through the stand-in until authorised, and the console's dialogs of a
// cancellation that succeeds. A child process (a test that must die) gets the console only.
#include "NotaFixture.h"

#include <tests/fiscal/ProcessoEmissor.h>

#include <core/negocio/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RelogioNfe.h>
#include <fiscal/nfe/TextoNfe.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <fiscal/nfe/frmNFE_2G.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/os/Drives.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QDir>
#include <QFile>
#include <QElapsedTimer>

namespace vk::test {

using vk::notas::FormaPagamento;
using vk::notas::NotaGravada;
using vk::notas::NotaParaGravar;

class EmissorNotaFixture : public NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        if (HasFatalFailure()) return;
        const QString programa = vk::os::programFolder();
        vk::os::setProgramFolder(QString()); // the IBGE lists of the program's own folder
        ibge.CreateFileEstadoCidade();
        vk::os::setProgramFolder(programa);
        com = folder() + QStringLiteral("/com/");
        roteiroPath = folder() + QStringLiteral("/roteiro.txt");
        relogioNfe.m_agora = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15));
        if (bancosDoPai()) {
            criaConsole();
            return;
        }
        QDir().mkpath(com + QStringLiteral("-fil"));
        QDir().mkpath(com + QStringLiteral("-resp"));
        nfe->dtmConectBanco(true);
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"),
                        {"NOM_EMI", "MERCADO BOA VISTA LTDA", "FAN_EMI", "BOA VISTA", "CNPJ_EMI", "11.222.333/0001-81", "PATH_COMUNICACAO", com,
                         "COD_UF_EMI", "43", "UF_EMI", "RS", "MUN_EMI", "PORTO ALEGRE", "COD_MUN_EMI", "4314902", "COD_REG_TRIB", "3", "TIPO_EMI",
                         "J", "NRO_COPIAS1", "1", "CONTINGENCIA", "1", "END_EMI", "RUA DAS FLORES", "NRO_END_EMI", "120", "BAI_EMI", "CENTRO",
                         "CEP_EMI", "90010-000", "IE_EMI", "0960001234"});
        ASSERT_TRUE(nfe->dtmNFECommit());
        criaConsole();
        ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("7"));
        sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'PRODUTO ' || COD_RED, UNI_MER = 'UN', COD_NCM = '10063021', COD_TRI_ICM = 1"));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ST_PAUTA, CST_IPI, CST_IPI_NT_V) VALUES (1, '000', 17, 'F', '50', '53')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (1, 'VENDA', '5.102', 'T', '01^01')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        receber->dtmConectBanco(true);
        rec(QStringLiteral("UPDATE CLIENTES SET TIPOCLI = 'J', CNPJ = '12.345.678/0001-95', IE = '0960012345', UF = 'RS', CIDADE = 'PORTO ALEGRE', "
                           "COD_PAIS = 1058, NOME_PAIS = 'BRASIL', ENDERECO = 'RUA A, 10', BAIRRO = 'CENTRO', CEP = '90010-000' "
                           "WHERE CODIGO = 7"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("resultado.cancel"), QStringLiteral("101"));
        vk::test::nfe::linhaDoRoteiro(roteiroPath, QStringLiteral("mensagem.cancel"), QStringLiteral("Cancelamento homologado"));
        vk::test::nfe::iniciaProcessoEmissor(processo, com, roteiroPath);
    }
    void TearDown() override
    {
        if (!bancosDoPai()) vk::test::nfe::paraProcessoEmissor(processo, roteiroPath);
        vk::nfe::removeEscritorTextoDocumento();
        frmPrintNotasQel = nullptr;
        console.reset();
        NotaFixture::TearDown();
    }
    void criaConsole()
    {
        nfe->dtmConectBanco(true);
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogioNfe);
        frmPrintNotasQel = console.get();
        vk::nfe::instalaEscritorTextoDocumento(*nfe, ibge);
    }
    int grava()
    {
        NotaParaGravar n = notaDoTeste();
        n.forma = FormaPagamento::APrazo;
        n.parcelasDigitadas = 2;
        n.parcelas = {{1, QDate(2027, 1, 1), Decimal(30)}, {2, QDate(2027, 2, 1), Decimal(30)}};
        const NotaGravada g = NotaFixture::grava(n);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return g.nroVen;
    }
    int status(int numero)
    {
        nfe->dtmConectBanco(true);
        return nfe->primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND MODELO_NF = 55"), {{QStringLiteral("n"), numero}})
            .value(QStringLiteral("STATUS_NFE"))
            .toInt();
    }
    // Issues the current invoice through the stand-in, authorised (state 4).
    void emite(TfrmVendasBDv40_v2& l, int numero)
    {
        respondeEmissor(numero);
        l.btnPrintNfeClick();
        ASSERT_EQ(dialogs.pending(), 0);
        ASSERT_EQ(status(numero), 4);
    }
    // The emitter window waited for until the stand-in authorised the number.
    void respondeEmissor(int numero)
    {
        dialogs.respond([this, numero](QDialog&) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 15000 && status(numero) != 4) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QCoreApplication::processEvents();
            return QDialog::Accepted;
        });
    }
    // The console's own dialogs of a cancellation that succeeds.
    void respondeCancelamento()
    {
        dialogs.expect(QStringLiteral("Justificativa de cancelamento")).fill(QStringLiteral("edtTexto"), QStringLiteral("Venda registrada em duplicidade"))
            .click(QStringLiteral("OK"));
        dialogs.expect(QStringLiteral("Cancelada com Sucesso")).accept();
        dialogs.expect(QStringLiteral("Imprimir cópia de nota cancelada ?")).click(QStringLiteral("Não"));
        dialogs.expect(QStringLiteral("Enviar email de nota cancelada?")).reject();
    }
    bool cancelamentoEnviado()
    {
        QDir d(roteiroPath + QStringLiteral(".recebidos"));
        return !d.entryList({QStringLiteral("cancel*")}, QDir::Files).isEmpty();
    }
    int notas(int v) { return conta(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = %1").arg(v)); }
    // The document text files the stand-in took, oldest first, as it read them (Windows-1252).
    QList<QByteArray> textosRecebidos()
    {
        QDir d(roteiroPath + QStringLiteral(".recebidos"));
        QList<QByteArray> r;
        for (const QString& f : d.entryList({QStringLiteral("nota*")}, QDir::Files, QDir::Time | QDir::Reversed)) {
            QFile a(d.filePath(f));
            if (a.open(QIODevice::ReadOnly)) r << a.readAll();
        }
        return r;
    }

public:
    TabelasIbge ibge;
    vk::nfe::RelogioTeste relogioNfe{2};
    std::unique_ptr<TfrmPrintNotasQel> console;
    std::unique_ptr<QProcess> processo;
    QString com, roteiroPath;
};

} // namespace vk::test
