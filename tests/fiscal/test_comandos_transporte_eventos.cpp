// The commands answered at once: cancel, consult, void a range, close an MDF-e, and what
// ACBrMonitor does not take for a CT-e; the waits run on the test's clock.
#include "TransporteTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "../support/ScriptedDialogs.h"

#include <data/dtmNFE.h>
#include <fiscal/cte/ComandosTransporte.h>

#include <gtest/gtest.h>

namespace {

using namespace vk::test::cte;
using vk::test::ScriptedDialogs;

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class EventosTransporteTest : public TransporteFixture {
protected:
    void SetUp() override
    {
        TransporteFixture::SetUp();
        if (HasFatalFailure()) return;
        cmd = std::make_unique<vk::cte::ComandosTransporte>(*emissor);
        // ACBrMonitor's answer appears while the command waits (each command deletes the last one).
        relogio.aoEsperar = [this](int, int ms) {
            if (ms == 500 && !saida.isEmpty()) {
                escreve(com + QStringLiteral("sai.txt"), saida);
                saida.clear();
            }
        };
    }
    void estado(int numero, int st, const char* chave = "K", int modelo = 57)
    {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->DeleteRegistro(QStringLiteral("DANFECTE"), QStringLiteral("NRO_CTE = :n"), {{QStringLiteral("n"), numero}});
        }
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFECTE"), {"NRO_CTE", QString::number(numero), "SERIE_CTE", "1", "COD_FILIAL", "181", "MODELO_CTE",
                                                         QString::number(modelo), "STATUS_CTE", QString::number(st), "CHAVE_CTE", chave,
                                                         "NPROTOCOLO", "143000", "MENSAGEM_2", "m2", "MENSAGEM_4", "m4"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    int st(int numero) { return linha(numero).value(QStringLiteral("STATUS_CTE")).toInt(); }
    std::unique_ptr<vk::cte::ComandosTransporte> cmd;
    QByteArray saida;
};

TEST_F(EventosTransporteTest, CancellingByStateJustificationAndContingency)
{
    ScriptedDialogs dialogs;
    // Number 0 is skipped and counts as done: true, nothing asked.
    EXPECT_TRUE(cmd->CancelarCTE(QStringLiteral("ENVIAR"), kCnpj, {0, 1, 57}));
    EXPECT_EQ(dialogs.shown().size(), 0);

    struct Caso {
        int estado;
        const char* justificativa; // nullptr: not asked
        QByteArray consulta, cancelamento;
        QStringList avisos;
        bool resultado;
        int estadoFinal;
    };
    const std::vector<Caso> casos{
        {6, nullptr, {}, {}, {"CTE: 321  Serie: 1   ja Cancelado com Sucesso: \r\nMensagem = m4"}, true, 6},
        {7, nullptr, {}, {}, {QString::fromUtf8("CTE: 321  Serie: 1   numero já inutilizado: \r\nMensagem = m2")}, true, 7},
        {2, "12345678901234", {}, {}, {QString::fromUtf8("Justificativa não informada, ou descrição inferior a 15 digitos")}, false, 2},
        {2, "123456789012345", {}, "RESULTADO=135\r\nMENSAGEM=Evento registrado\r\n",
         {"CTE: 321  Serie: 1   Cancelado com Sucesso: \r\nMensagem = Evento registrado"}, true, 6},
        {2, "Frete em duplicidade", {}, "RESULTADO=573\r\nMENSAGEM=Rejeicao: Duplicidade de evento\r\n",
         {"CTE: 321  Serie: 1   não cancelado : \r\nResultado = 573\r\nMensagem = Rejeicao: Duplicidade de evento"}, false, 2},
        // Not confirmed: consulted first; not authorised, it is not cancelled.
        {1, nullptr, "RESULTADO=217\r\nMENSAGEM=Rejeicao: CT-e nao consta na base\r\n", {},
         {"CTE: 321  Serie: 1   não confirmado: \r\nMensagem = CT-e nao consta na base"}, true, 1},
        // Authorised meanwhile: asked and cancelled.
        {1, "Frete em duplicidade", "RESULTADO=100\r\nMENSAGEM=Autorizado o uso\r\nCHAVECTE=K\r\n",
         "RESULTADO=135\r\nMENSAGEM=Evento registrado\r\n", {"Cancelado com Sucesso"}, true, 6},
    };
    for (const Caso& c : casos) {
        estado(321, c.estado);
        if (!c.consulta.isEmpty()) resposta(QStringLiteral("resp-consultacte"), 321, c.consulta);
        if (!c.cancelamento.isEmpty()) resposta(QStringLiteral("resp-cancelcte"), 321, c.cancelamento);
        if (c.justificativa) dialogs.fill(QStringLiteral("edtTexto"), QLatin1String(c.justificativa)).click(QStringLiteral("OK"));
        for (const QString& a : c.avisos) dialogs.expect(a).accept();
        if (c.estadoFinal == 6 && c.estado != 6) dialogs.expect(QString::fromUtf8("Imprimir cópia cancelada ?")).click(QString::fromUtf8("Não"));
        EXPECT_EQ(cmd->CancelarCTE(QStringLiteral("ENVIAR"), kCnpj, {321, 1, 57}), c.resultado) << c.estado << c.justificativa;
        EXPECT_EQ(dialogs.pending(), 0) << c.estado;
        EXPECT_EQ(st(321), c.estadoFinal) << c.estado;
    }
    EXPECT_TRUE(le(com + QStringLiteral("-fil/cancelcte001000321#") + kCnpj + QStringLiteral(".txt"))
                    .contains("ChaveCTE        = K\r\nnProtocolo      = 143000\r\nJustificativa   = Frete em duplicidade\r\n"));
    // No reply in 100 tries of 500 ms.
    estado(321, 2);
    dialogs.fill(QStringLiteral("edtTexto"), QStringLiteral("Frete em duplicidade")).click(QStringLiteral("OK"));
    dialogs.expect(QString::fromUtf8("Arquivo de retorno não localizado")).accept();
    const qint64 antes = relogio.msVirtuais;
    EXPECT_FALSE(cmd->CancelarCTE(QStringLiteral("ENVIAR"), kCnpj, {321, 1, 57}));
    EXPECT_GE(relogio.msVirtuais - antes, 50000); // and the hand-over's own short waits
    EXPECT_LT(relogio.msVirtuais - antes, 51000);
    // Contingency: nothing written.
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("CONTINGENCIA = 2"), QStringLiteral("1 = 1"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    nfe->tblConfigNFE().Refresh();
    dialogs.expect(QString::fromUtf8("Modo de operação em contingencia não permitindo cancelamento...")).accept();
    EXPECT_FALSE(cmd->CancelarCTE(QStringLiteral("ENVIAR"), kCnpj, {321, 1, 57}));
}

TEST_F(EventosTransporteTest, AConsultAfterACancellationTheRowMissedWritesIt)
{
    // The emitter accepted a cancellation and the program stopped before the row changed.
    estado(321, 2);
    resposta(QStringLiteral("resp-consultacte"), 321, "RESULTADO=101\r\nMENSAGEM=Cancelamento de CT-e homologado\r\n");
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("CTE: 321  Serie: 1\r\nMensagem = Cancelamento de CT-e homologado")).accept();
    EXPECT_TRUE(cmd->ConsultarCte(QStringLiteral("ENVIAR"), kCnpj, {321, 1, 57}));
    EXPECT_EQ(st(321), 6);
    EXPECT_EQ(le(com + QStringLiteral("-fil/consultacte001000321#") + kCnpj + QStringLiteral(".txt")), QByteArray("ChaveCTE        = K\r\n"));
    dialogs.expect(QStringLiteral("ja Cancelada com Sucesso")).accept();
    EXPECT_TRUE(cmd->ConsultarCte(QStringLiteral("ENVIAR"), kCnpj, {321, 1, 57}));
    dialogs.expect(QString::fromUtf8("Nota fiscal não localizada no arquivo de DANFES")).accept();
    EXPECT_FALSE(cmd->ConsultarCte(QStringLiteral("ENVIAR"), kCnpj, {999, 1, 57}));
}

TEST_F(EventosTransporteTest, VoidingARange)
{
    {
        vk::test::DadosDoTeste dados{nfe.get()};
        nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("COD_UF_EMI = '43', TIPO_EMI = 'J'"), QStringLiteral("1 = 1"));
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    nfe->tblConfigNFE().Refresh();
    estado(11, 1);
    ScriptedDialogs dialogs;
    // A range ending below its first number is refused before any file.
    dialogs.expect(QString::fromUtf8("Numeração final inferior à inicial")).accept();
    EXPECT_FALSE(cmd->InutilizacaoCte(QStringLiteral("ENVIAR"), QStringLiteral("Numeracao pulada"), 12, 10, 1, 57, QStringLiteral("24")));
    EXPECT_TRUE(QDir(com + QStringLiteral("-fil")).entryList(QDir::Files).isEmpty());

    emissor->Nome_dos_arquivos(QStringLiteral("resp-inutilizacte"), QStringLiteral("-resp"), 12, 10);
    escreve(emissor->ArquivoComunicacao, "RESULTADO=102\r\nMENSAGEM=Inutilizacao homologada\r\n");
    dialogs.expect(QStringLiteral("Mensagem = Inutilizacao homologada")).accept();
    EXPECT_TRUE(cmd->InutilizacaoCte(QStringLiteral("ENVIAR"), QStringLiteral("Numeracao pulada"), 10, 12, 1, 57, QStringLiteral("24")));
    EXPECT_EQ(le(com + QStringLiteral("-fil/inutilizacte10-12#") + kCnpj + QStringLiteral(".txt")),
              QByteArray("codigouf        = 43\r\n"
                         "ano             = 24\r\n"
                         "    cnpj            = 11222333000181\r\n"
                         "modelo          = 57\r\n"
                         "serie           = 1\r\n"
                         "cteini          = 10\r\n"
                         "ctefim          = 12\r\n"
                         "Justificativa   = Numeracao pulada\r\n"));
    for (int n : {10, 11, 12}) {
        EXPECT_EQ(st(n), 7) << n;
        EXPECT_EQ(linha(n).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("INUTILIZADA"));
        EXPECT_EQ(linha(n).value(QStringLiteral("DATA_ENVIO")).toDate(), QDate(2024, 3, 5));
    }
    EXPECT_EQ(nfe->linhas(QStringLiteral("DANFECTE"), QStringLiteral("NRO_CTE = 11")).size(), 1);

    // The batch then meets a voided number and says when.
    registro.novaNota(11);
    registro.tblNotas.FieldByName(QStringLiteral("nro_not")).setValue(QStringLiteral("11"));
    registro.tblNotas.FieldByName(QStringLiteral("nro_serie_not")).setValue(1);
    registro.tblNotas.FieldByName(QStringLiteral("Modelo")).setValue(57);
    registro.tblNotas.FieldByName(QStringLiteral("cnpj_emitente")).setValue(kCnpj);
    registro.tblNotas.Post();
    dialogs.expect(QStringLiteral("Este CTE foi inutilizado\r\nno dia 05/03/2024")).accept();
    cmd->CteEletronico();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(EventosTransporteTest, AcbrMonitorRefusesAtOnceWhatItDoesNotTakeForCte)
{
    tipoEmissor("ACBR");
    cmd = std::make_unique<vk::cte::ComandosTransporte>(*emissor);
    ScriptedDialogs dialogs;
    const QString aviso = QString::fromUtf8("O ACBrMonitor não recebe este comando para CT-e.");
    for (int i = 0; i < 3; ++i) dialogs.expect(aviso).accept();
    const qint64 antes = relogio.msVirtuais;
    EXPECT_FALSE(cmd->InutilizacaoCte(QStringLiteral("ENVIAR"), QStringLiteral("Numeracao pulada"), 10, 12, 1, 57, QStringLiteral("24")));
    EXPECT_FALSE(cmd->EnviarPrintDanfeCancelada(kChave, QStringLiteral("123"), QStringLiteral("1")));
    EXPECT_FALSE(cmd->ExportXML(kChave, QStringLiteral("/tmp/xml/"), 123, 1));
    EXPECT_EQ(relogio.msVirtuais, antes);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(EventosTransporteTest, ClosingAnMdfeByState)
{
    ScriptedDialogs dialogs;
    estado(20, 1, "KM", 58);
    dialogs.expect(QStringLiteral("MDFE: 20  Serie: 1 não válido: \r\nMensagem = m4")).accept();
    EXPECT_TRUE(cmd->EncerraMDFE(QStringLiteral("ENVIAR"), kCnpj, QStringLiteral("4205407"), {20, 1, 58}));
    EXPECT_EQ(linha(20, 58).value(QStringLiteral("STATUS_CTE")).toInt(), 1);

    estado(20, 3, "KM", 58);
    saida = "OK\r\n[Encerramento]\r\nCStat=135\r\nxMotivo=Encerrado\r\n";
    dialogs.expect(QStringLiteral("MDFE: 20  Serie: 1\r\nMensagem = encerrado")).accept();
    EXPECT_TRUE(cmd->EncerraMDFE(QStringLiteral("ENVIAR"), kCnpj, QStringLiteral("4205407"), {20, 1, 58}));
    EXPECT_EQ(linha(20, 58).value(QStringLiteral("STATUS_CTE")).toInt(), 8);
    EXPECT_EQ(linha(20, 58).value(QStringLiteral("DES_STATUS_CTE")).toString(), QStringLiteral("ENCERRADO"));
    EXPECT_EQ(le(com + QStringLiteral("ent.txt")), QByteArray("MDFE.ENCERRARMDFE(\"KM\",\"05/03/2024\",\"4205407\")\r\n"));
}

} // namespace
