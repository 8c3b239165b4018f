#pragma once
// The transport-document tests' fixture: a fiscal database with one emitting company whose CT-e
// communication folder lies in the test's folder (the own emitter by default), the document
// record, a clock of the test and the emitter engine over them.
#include "../support/BusinessFixture.h"
#include <tests/support/DadosDoTeste.h>

#include <data/dtmNFE.h>
#include <fiscal/cte/EmissorTransporte.h>
#include <fiscal/nfe/RegistroDocumento.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vk::test::cte {

inline const QString kCnpj = QStringLiteral("11222333000181");
inline const QString kOutro = QStringLiteral("99888777000155");
// A CT-e key of series 1, number 123 and send number 45678901 (state 43, March 2024).
inline const QString kChave = QStringLiteral("43240311222333000181570010000001231456789012");

class TransporteFixture : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        com = folder() + QStringLiteral("/com/");
        QDir().mkpath(com + QStringLiteral("-fil"));
        QDir().mkpath(com + QStringLiteral("-resp"));
        nfe->dtmConectBanco(true);
        if (!bancosDoPai()) // a child test works on its parent's company
            {
                vk::test::DadosDoTeste dados{nfe.get()};
                nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "TRANSPORTES MODELO", "CNPJ_EMI", "11.222.333/0001-81",
                                                          "PATH_COMUNICACAO", folder() + QStringLiteral("/nfe/"),
                                                          "PATH_COMUNICACAO_CTE", com, "TIPO_EMISSOR", "VKQ"});
            }
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        registro.TipoDocumento = QStringLiteral("CTE");
        registro.OpenFile();
        relogio.m_agora = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
        novoEmissor();
    }
    void TearDown() override
    {
        emissor.reset();
        registro.CloseFile_tbl();
        BusinessFixture::TearDown();
    }
    void novoEmissor()
    {
        emissor = std::make_unique<vk::cte::EmissorTransporte>(*nfe, registro, relogio, folder() + QStringLiteral("/prog"));
        emissor->AjustaCnpj_do_Emitente(kCnpj);
    }
    void tipoEmissor(const char* tipo)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("TIPO_EMISSOR = :t"), QStringLiteral("1 = 1"),
                            {{QStringLiteral("t"), QString::fromLatin1(tipo)}});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->tblConfigNFE().Refresh();
        novoEmissor();
    }
    void escreve(const QString& caminho, const QByteArray& texto)
    {
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // A document of the batch: its record row and its DANFECTE row in a state, stamped with the batch.
    void documento(int numero, int estado, int modelo = 57)
    {
        registro.novaNota(numero);
        vk::db::MemTable& n = registro.tblNotas;
        n.FieldByName(QStringLiteral("nro_not")).setValue(QString::number(numero));
        n.FieldByName(QStringLiteral("nro_serie_not")).setValue(1);
        n.FieldByName(QStringLiteral("Modelo")).setValue(modelo);
        n.FieldByName(QStringLiteral("cnpj_emitente")).setValue(kCnpj);
        n.Post();
        estadoDe(numero, estado, modelo);
    }
    void estadoDe(int numero, int estado, int modelo = 57)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFECTE"),
                            {"NRO_CTE", QString::number(numero), "SERIE_CTE", "1", "COD_FILIAL", "181", "MODELO_CTE", QString::number(modelo),
                             "STATUS_CTE", QString::number(estado), "DES_STATUS_CTE", estado == 1 ? "ENVIADA" : "CONFIRMADA",
                             "DATA_ENVIO", emissor->diaEnvio.toString(Qt::ISODate), "TIMER_ENVIO", QString::number(emissor->TimerEnvio)});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    QVariantMap linha(int numero, int modelo = 57)
    {
        return nfe->primeiraLinha(QStringLiteral("DANFECTE"), QStringLiteral("NRO_CTE = :n AND MODELO_CTE = :m"),
                                  {{QStringLiteral("n"), numero}, {QStringLiteral("m"), modelo}});
    }
    void resposta(const QString& nome, int numero, const QByteArray& texto)
    {
        emissor->Nome_dos_arquivos(nome, QStringLiteral("-resp"), 1, numero);
        escreve(emissor->ArquivoComunicacao, texto);
    }

    QString com;
    vk::nfe::RegistroDocumento registro;
    vk::nfe::RelogioTeste relogio;
    std::unique_ptr<vk::cte::EmissorTransporte> emissor;
};

} // namespace vk::test::cte
