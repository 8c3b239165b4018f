#pragma once
// The emitter tests' fixture: a fiscal database with one emitting company whose communication
// folder lies in the test's folder, the document record, a clock whose waits are counted and
// short, a small document text writer, and the emitter's stand-in started as a process.
#include "ChavesTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "ProcessoEmissor.h"

#include "../support/BusinessFixture.h"
#include "../support/ScriptedDialogs.h"

#include <core/negocio/TabelasIbge.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/EmissorNfe.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <functional>

namespace vk::test::nfe {

// The document text file the writers would give, reduced to what the emitter reads for the key
// (the format of the real file: groups, 4-blank indent, keys padded to 15).
inline vk::nfe::TextoDocumento escritorTeste(const vk::nfe::PedidoTextoDocumento& p)
{
    vk::db::MemTable& n = p.registro.tblNotas;
    vk::nfe::TextoDocumento t;
    const QDateTime agora = p.relogio.agora();
    t.nroAleatorio = p.nroAleatorio != 0
                         ? p.nroAleatorio
                         : (agora.toString(QStringLiteral("MMdd")) + QString::number(agora.time().msecsSinceStartOfDay() / 1000 % 10000).rightJustified(4, QLatin1Char('0'))).toInt();
    if (n.FieldByName(QStringLiteral("nat_not")).AsString() == QLatin1String("FALHA")) {
        t.erro = QStringLiteral("Campo nat_not da nota ") + n.FieldByName(QStringLiteral("nro_not")).AsString() + QStringLiteral(" inválido");
        return t;
    }
    vk::nfe::ArquivoComando a;
    a.texto(QStringLiteral("[ide]"));
    a.linha(4, QStringLiteral("cUF"), QStringLiteral("43"));
    a.linha(4, QStringLiteral("cnf"), QString::number(t.nroAleatorio).rightJustified(8, QLatin1Char('0')));
    a.linha(4, QStringLiteral("natop"), QStringLiteral("VENDA DE MERCADORIA ÀS CLIENTES"));
    a.linha(4, QStringLiteral("mod"), QString::number(p.modelo));
    a.linha(4, QStringLiteral("serie"), n.FieldByName(QStringLiteral("nro_serie_not")).AsString());
    a.linha(4, QStringLiteral("nnf"), n.FieldByName(QStringLiteral("nro_not")).AsString());
    a.linha(4, QStringLiteral("dhemi"), agora.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    a.texto(QStringLiteral("[emit]"));
    a.linha(4, QStringLiteral("CNPJ"), p.configuracao.value(QStringLiteral("CNPJ_EMI")).toString().remove(QRegularExpression(QStringLiteral("\\D"))));
    a.linha(4, QStringLiteral("xNome"), p.configuracao.value(QStringLiteral("NOM_EMI")).toString());
    if (p.exporta) a.texto(QStringLiteral("[exporta]"));
    t.bytes = a.bytes();
    t.mensagemTributos = QStringLiteral("Trib aprox R$ 1,00");
    return t;
}

class EmissorFixture : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        ibge.CreateFileEstadoCidade(); // from the program's folder, before it moves
        com = folder() + QStringLiteral("/com/");
        QDir().mkpath(com + QStringLiteral("-fil"));
        QDir().mkpath(com + QStringLiteral("-resp"));
        vk::os::setProgramFolder(folder() + QStringLiteral("/prog/"));
        roteiroPath = folder() + QStringLiteral("/roteiro.txt");
        nfe->dtmConectBanco(true);
        if (!bancosDoPai()) // a child test works on its parent's company
            {
                vk::test::DadosDoTeste dados{nfe.get()};
                nfe->INSERTFILE(QStringLiteral("CONFIGNFE"),
                            {"NOM_EMI", "LOJA MODELO", "CNPJ_EMI", "11.222.333/0001-81", "PATH_COMUNICACAO", com, "PATH_COMUNICACAO_CTE", com, "COD_UF_EMI", "43",
                             "TIPO_EMI", "J", "NRO_COPIAS1", "1", "PATH_PRINT_1", "HP1", "CONTINGENCIA", "1"});
            }
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        registro.OpenFile();
        relogio.m_agora = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15));
        criaEmissor(relogio);
    }
    void criaEmissor(vk::nfe::RelogioNfe& r)
    {
        emissor = std::make_unique<vk::nfe::EmissorNfe>(*nfe, registro, r, &ibge);
        emissor->escritorDocumento = escritorTeste;
    }
    void TearDown() override
    {
        paraEmissor();
        emissor.reset();
        registro.CloseFile_tbl();
        vk::os::setProgramFolder(QString());
        BusinessFixture::TearDown();
    }

    // The emitter's database: a fiscal database holding the two queue tables, as the emitter
    // program keeps them.
    QString bancoEmissor()
    {
        const QString banco = database(vk::schema::DbKind::Danfe, QStringLiteral("emissor"));
        auto db = connect(banco);
        vk::db::Transaction tr(*db);
        tr.start();
        for (const char* ddl : {"CREATE TABLE NOTAS_TXT (CNPJ VARCHAR(14), IDTIMER INTEGER, STATUS INTEGER, NRO_FLAG INTEGER, "
                                "NNOTA INTEGER, NSERIE INTEGER, NMODELO INTEGER, TXT_NOTA BLOB SUB_TYPE TEXT)",
                                "CREATE TABLE NOTAS_TXT_RET (CNPJ VARCHAR(14), NNOTA INTEGER, NSERIE INTEGER, NMODELO INTEGER, "
                                "STATUS INTEGER, TXT_NOTA BLOB SUB_TYPE TEXT)"}) {
            vk::db::Query q(*db, &tr);
            q.setSql(QString::fromLatin1(ddl));
            q.ExecSQL();
        }
        EXPECT_TRUE(tr.commit());
        return banco;
    }
    // A settings value of the company, committed (and the table read again).
    void config(const QString& coluna, const QVariant& valor)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), coluna + QStringLiteral(" = :v"), QStringLiteral("1 = 1"), {{QStringLiteral("v"), valor}});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->tblConfigNFE().Refresh();
    }

    // One document of the record.
    void documento(int nota, int numero, int modelo = 55, const QString& email = QString())
    {
        registro.novaNota(nota);
        vk::db::MemTable& n = registro.tblNotas;
        n.FieldByName(QStringLiteral("nro_not")).setValue(QString::number(numero));
        n.FieldByName(QStringLiteral("serie_not")).setValue(QStringLiteral("1"));
        n.FieldByName(QStringLiteral("nro_serie_not")).setValue(1);
        n.FieldByName(QStringLiteral("Modelo")).setValue(modelo);
        n.FieldByName(QStringLiteral("cnpj_emitente")).setValue(kCnpj);
        n.FieldByName(QStringLiteral("cfop_not")).setValue(modelo == 65 ? QStringLiteral("5102") : QStringLiteral("5102"));
        n.FieldByName(QStringLiteral("nom_not")).setValue(QStringLiteral("CLIENTE"));
        n.FieldByName(QStringLiteral("cnpj_not")).setValue(kCpf);
        n.FieldByName(QStringLiteral("IE_not")).setValue(QStringLiteral("ISENTO"));
        n.FieldByName(QStringLiteral("end_not")).setValue(QStringLiteral("RUA A"));
        n.FieldByName(QStringLiteral("bai_not")).setValue(QStringLiteral("CENTRO"));
        n.FieldByName(QStringLiteral("mun_not")).setValue(QStringLiteral("PORTO ALEGRE"));
        n.FieldByName(QStringLiteral("uf_not")).setValue(QStringLiteral("RS"));
        n.FieldByName(QStringLiteral("email_NFE")).setValue(email);
        n.Post();
    }

    // The emitter's stand-in, answering the communication folder (and the queue of `banco`).
    void iniciaEmissor(const QString& banco = QString())
    {
        iniciaProcessoEmissor(processo, com, roteiroPath, banco);
    }
    void paraEmissor() { paraProcessoEmissor(processo, roteiroPath); }
    void mataEmissor()
    {
        processo->kill();
        processo->waitForFinished();
        processo.reset();
    }
    // One line of the stand-in's script.
    void roteiro(const QString& chave, const QString& valor) { linhaDoRoteiro(roteiroPath, chave, valor); }
    // The text of a file the stand-in took, as it was handed over.
    QString recebido(const QString& nome)
    {
        QFile f(roteiroPath + QStringLiteral(".recebidos/") + nome);
        return f.open(QIODevice::ReadOnly) ? vk::nfe::deWindows1252(f.readAll()) : QString();
    }
    QStringList recebidos()
    {
        QFile f(roteiroPath + QStringLiteral(".log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits until the stand-in took a file of that name (true) or a few seconds passed.
    bool esperaRecebido(const QString& nome, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (recebidos().contains(nome)) return true;
            QThread::msleep(10);
        }
        return false;
    }
    // A reply written by the test itself in -resp.
    void resposta(const QString& nome, const QString& texto)
    {
        QFile f(com + QStringLiteral("-resp/") + nome);
        f.open(QIODevice::WriteOnly);
        f.write(vk::nfe::paraWindows1252(texto));
    }
    // The window's timers ticking, the emitter answering in between, until `feito` or a few seconds.
    bool ciclo(const std::function<bool()>& feito, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (emissor->timerNota) emissor->TimerNotaTimer();
            if (emissor->timerDanfe) emissor->TimerDanfeTimer();
            if (emissor->timerEmail) emissor->TimerEmailTimer();
            if (feito()) return true;
            QThread::msleep(20);
        }
        return false;
    }
    QVariantMap linha(int numero, int modelo = 55)
    {
        return nfe->primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND MODELO_NF = :m"),
                                  {{QStringLiteral("n"), numero}, {QStringLiteral("m"), modelo}});
    }
    int status(int numero, int modelo = 55) { return linha(numero, modelo).value(QStringLiteral("STATUS_NFE")).toInt(); }
    QString nomeArquivo(const QString& tipo, int numero, int serie = 1)
    {
        return tipo + QString::number(serie).rightJustified(3, QLatin1Char('0')) + QString::number(numero).rightJustified(9, QLatin1Char('0')) +
               QLatin1Char('#') + kCnpj + QStringLiteral(".txt");
    }

    QString com, roteiroPath;
    TabelasIbge ibge;
    vk::nfe::RegistroDocumento registro;
    vk::nfe::RelogioTeste relogio{2};
    std::unique_ptr<vk::nfe::EmissorNfe> emissor;
    std::unique_ptr<QProcess> processo;
};

} // namespace vk::test::nfe
