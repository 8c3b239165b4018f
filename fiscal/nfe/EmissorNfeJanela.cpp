// The emitter window's own work: the lists of the current send, the timers that read the
// replies of sending, printing and mailing and close the window when all is done, the message
// panel, the contingency command, the voiding of a range of numbers and the adoption of replies
// left from an earlier run.
#include "EmissorNfe.h"

#include "CamposNfe.h"

#include "LeituraXmlNfe.h"
#include "RegistroDocumento.h"

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/Table.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vk::nfe {

namespace {

QString valorDe(vk::db::Query& q, const char* coluna)
{
    return q.Active() && !q.Eof() ? q.FieldByName(QLatin1String(coluna)).AsString().trimmed() : QString();
}

bool temLinhas(vk::db::Query& q)
{
    return q.Active() && !q.IsEmpty();
}

} // namespace

void EmissorNfe::abreGrade(vk::db::Query& q, const QString& condicao, const QString& campos)
{
    q.Close();
    q.setSql(QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM DANFENFE WHERE (") + condicao +
             QStringLiteral(") AND (DATA_ENVIO = :d) AND (TIMER_ENVIO = :t) ORDER BY NRO_NOTA"));
    q.setParams({{QStringLiteral("d"), diaEnvio}, {QStringLiteral("t"), timerEnvio}});
    q.Open();
}

void EmissorNfe::abreListas()
{
    m_nfe.dtmConectBanco(true);
    abreGrade(qryEnviadas, QStringLiteral("STATUS_NFE = 1"));
    abreGrade(qryDanfe, QStringLiteral("STATUS_NFE = 2 OR STATUS_NFE = 3"));
    abreGrade(qryImpressa, QStringLiteral("STATUS_NFE = 4 OR STATUS_NFE = 5"));
    abreGrade(qryConcluidas, QStringLiteral("STATUS_NFE = 4 OR STATUS_NFE = 5"), QStringLiteral("STATUS_NFE, NRO_NOTA"));
    muda();
}

void EmissorNfe::ativa()
{
    const Tick tick(m_tickEmCurso);
    tomaCarimbo();
    painelVisivel = false;
    painelCheio = false;
    memoerro.clear();
    concluidoVisivel = false;
    naoGerados = 0;
    timerNota = timerDanfe = timerEmail = timerFecha = false;
    intervaloFecha = 5000;
    verificaPenduradas = false;
    NotaEletronica();
    abreListas();
    timerNota = timerDanfe = timerEmail = true;
    muda();
}

void EmissorNfe::TimerNotaTimer()
{
    if (m_tickEmCurso > 0) return;
    const Tick tick(m_tickEmCurso);
    if (!temLinhas(qryEnviadas)) return;
    bool leu = false;
    vk::db::MemTable& notas = m_registro.tblNotas;
    paraCadaDocumento([&](int numero, int serie, int modelo) {
        int r = ColetaRetorno(QStringLiteral("Nota"), campo(notas, "email_NFE"), modelo, serie, numero, campo(notas, "email_tra"));
        if (r != 2) r = ColetaRetorno(QStringLiteral("Nfse"), campo(notas, "email_NFE"), modelo, serie, numero, campo(notas, "email_tra"));
        if (r != 0) leu = true;
    });
    if (!leu) return;
    abreListas();
    EnviarPrintDanfe(QString());
}

void EmissorNfe::paraCadaDocumento(const std::function<void(int numero, int serie, int modelo)>& faz)
{
    vk::db::MemTable& notas = m_registro.tblNotas;
    for (notas.First(); !notas.Eof(); notas.Next()) {
        const int modelo = notas.FieldByName(QStringLiteral("Modelo")).AsInteger();
        AjustaCnpj_do_Emitente(campo(notas, "cnpj_emitente"), QString::number(modelo));
        faz(numeroDe(campo(notas, "nro_not")), notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger(), modelo);
    }
}

// The print or e-mail replies of the record's documents: each success and each failure written
// to its row, found with its model (so an NFC-e or NFS-e of the same number stays). Answers
// whether any reply was read and whether any failed.
std::pair<bool, bool> EmissorNfe::leRespostasDosDocumentos(const QString& tipo, const QString& tipoNfse, const QString& setSucesso,
                                                            const QString& setFalha, bool resultadoNaFalha)
{
    bool leu = false, falhou = false;
    paraCadaDocumento([&](int numero, int serie, int modelo) {
        const int r = ColetaRetorno(modelo == 99 ? tipoNfse : tipo, QString(), modelo, serie, numero, QString());
        if (r == 0) return;
        leu = true;
        QVariantMap p;
        const QString onde = Condicao_de_Teste(numero, modelo, QString::number(serie), emitente.codFilial, p);
        p.insert(QStringLiteral("m1"), resposta.palavraStatus.left(30));
        p.insert(QStringLiteral("msg"), resposta.mensagem.left(400));
        if (r != 2) {
            falhou = true;
            if (resultadoNaFalha) p.insert(QStringLiteral("r"), resposta.resultado);
        }
        // A reply whose state was not kept counts as failed (the panel says why).
        if (!gravaEstado([&](TdtmNFE& nfe) { nfe.UPDATEFILE(QStringLiteral("DANFENFE"), r == 2 ? setSucesso : setFalha, onde, p); }))
            falhou = true;
    });
    return {leu, falhou};
}

void EmissorNfe::TimerDanfeTimer()
{
    if (m_tickEmCurso > 0) return;
    const Tick tick(m_tickEmCurso);
    if (!temLinhas(qryDanfe)) return;
    const auto [leu, falhou] = leRespostasDosDocumentos(
        QStringLiteral("Danfe"), QStringLiteral("Rps"),
        QStringLiteral("STATUS_NFE = 4, MENSAGEM = :m1, MENSAGEM_3 = :msg, DES_STATUS_NFE = 'DANFE IMPRESSO'"),
        QStringLiteral("RESULTADO = :r, MENSAGEM = :m1, MENSAGEM_3 = :msg"), true);
    if (!leu) return;
    abreListas();
    if (falhou) alternaPainel(1);
}

void EmissorNfe::TimerEmailTimer()
{
    if (m_tickEmCurso > 0) return;
    const Tick tick(m_tickEmCurso);
    vk::db::MemTable& notas = m_registro.tblNotas;
    if (temLinhas(qryImpressa)) {
        const auto [leu, falhou] = leRespostasDosDocumentos(
            QStringLiteral("Email"), QStringLiteral("E_mail"),
            QStringLiteral("STATUS_NFE = 5, DES_STATUS_NFE = 'DANFE IMPRESSO / XML / EMAIL', MENSAGEM = :m1, MENSAGEM_4 = :msg"),
            QStringLiteral("MENSAGEM = :m1, MENSAGEM_4 = :msg, DES_STATUS_NFE = 'DANFE IMPRESSO / XML '"), false);
        if (leu) abreListas();
        if (falhou) alternaPainel(2);
    }

    // Done when nothing waits for its reply or its print, and every printed document has no
    // address to be mailed to.
    if (painelVisivel) {
        lblConcluido = QStringLiteral("Nota fiscal eletrônica");
        concluidoVisivel = true;
        muda();
        return;
    }
    if (temLinhas(qryDanfe) || temLinhas(qryEnviadas)) return;
    // A document of the run that was not generated was not sent: the heading says so and the
    // window stays for its message.
    if (naoGerados > 0) {
        lblConcluido = naoGerados == 1 ? QString::fromUtf8("Nota fiscal eletrônica não enviada")
                                       : QString::fromUtf8("%1 notas fiscais eletrônicas não enviadas").arg(naoGerados);
        concluidoVisivel = true;
        muda();
        return;
    }
    bool pronto = true;
    if (qryConcluidas.Active()) {
        for (qryConcluidas.First(); !qryConcluidas.Eof(); qryConcluidas.Next()) {
            if (qryConcluidas.FieldByName(QStringLiteral("STATUS_NFE")).AsInteger() != 4) continue;
            const int numero = qryConcluidas.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger();
            bool achou = false;
            for (notas.First(); !notas.Eof(); notas.Next()) {
                if (numeroDe(campo(notas, "nro_not")) != numero) continue;
                achou = true;
                if (!campo(notas, "email_NFE").isEmpty() || !campo(notas, "email_nfe_2").isEmpty() || !campo(notas, "email_tra").isEmpty())
                    pronto = false;
                break;
            }
            if (!achou) pronto = false;
        }
    }
    if (!pronto) return;
    lblConcluido = QStringLiteral("Nota fiscal eletrônica enviada com sucesso");
    concluidoVisivel = true;
    timerEmail = true;
    intervaloFecha = 2000;
    timerFecha = true;
    muda();
}

void EmissorNfe::TimerFechaTimer()
{
    if (m_tickEmCurso > 0) return;
    const Tick tick(m_tickEmCurso);
    intervaloFecha = 4000;
    if (painelVisivel) return;
    timerFecha = false;
    muda();
    if (aoFechar) aoFechar();
}

bool EmissorNfe::podeFechar()
{
    if (temLinhas(qryEnviadas) || temLinhas(qryDanfe)) {
        if (!ConfirmaSimNao(QStringLiteral("Existem notas na fila de validação\nDeseja sair e interromper o processo?"))) return false;
    }
    fecha();
    return true;
}

void EmissorNfe::fecha()
{
    qryEnviadas.Close();
    qryDanfe.Close();
    qryImpressa.Close();
    qryConcluidas.Close();
    timerNota = timerDanfe = timerEmail = timerFecha = false;
    muda();
}

QString mensagensDaLinha(vk::db::Query& q, bool minusculas, bool comEmail)
{
    QString m = (minusculas ? QStringLiteral("Mensagem de envio:") : QStringLiteral("Mensagem de Envio:")) + QStringLiteral("\r\n") +
                valorDe(q, "MENSAGEM_2") + QStringLiteral("\r\n\r\n") +
                (minusculas ? QStringLiteral("Mensagem de danfe:") : QStringLiteral("Mensagem de Danfe:")) + QStringLiteral("\r\n") +
                valorDe(q, "MENSAGEM_3") + QStringLiteral("\r\n\r\n") +
                (minusculas ? QStringLiteral("Mensagem de email:") : QStringLiteral("Mensagem de Email:")) + QStringLiteral("\r\n");
    if (comEmail) m += valorDe(q, "EMAIL_ENVIO") + QStringLiteral("\r\n");
    return m + valorDe(q, "MENSAGEM_4");
}

void EmissorNfe::alternaPainel(int grade)
{
    painelVisivel = !painelVisivel;
    painelCheio = false;
    if (painelVisivel) {
        vk::db::Query& q = grade == 0 ? qryEnviadas : grade == 1 ? qryDanfe : qryImpressa;
        memoerro = mensagensDaLinha(q, grade == 1, grade == 2);
    }
    muda();
}

bool EmissorNfe::NFEValida(int numero, int serie, int modelo)
{
    const QVariantMap linha = linhaDoDocumento(numero, modelo, QString::number(serie));
    return !linha.isEmpty() && linha.value(QStringLiteral("STATUS_NFE")).toInt() > 1;
}

void EmissorNfe::Contigencia(const QString& modo, const QString& formInicial, const QString& formFinal,
                             const QString& justificativa)
{
    AjustaCnpj_do_Emitente(m_nfe.tblConfigNFE().FieldByName(QStringLiteral("CNPJ_EMI")).AsString(), QStringLiteral("55"));
    Nome_dos_arquivos(QString(), QStringLiteral("-fil"), 0, 0, QStringLiteral("Contingencia"));
    ArquivoComando a;
    if (modo == QLatin1String("2")) {
        a.linha(QStringLiteral("modalidade"), QStringLiteral("2"));
        a.linha(QStringLiteral("cnpj"), emitente.cnpj);
    } else {
        a.linha(QStringLiteral("modalidade"), modo);
        a.linha(QStringLiteral("cnpj"), emitente.cnpj);
        a.linha(QStringLiteral("numeroinicialformulario"), formInicial);
        a.linha(QStringLiteral("numerofinalformulario"), formFinal);
        a.linha(QStringLiteral("justificativa"), justificativa);
    }
    entregaOuAvisa(a);
}

bool EmissorNfe::EnviarInutilizacaoNFE(int primeiro, int ultimo, const QString& justificativa, int modelo, const QString& ano,
                                       int serie)
{
    const QVariantMap c = linhaConfig();
    Nome_dos_arquivos(QStringLiteral("inutiliza"), QStringLiteral("-fil"), primeiro, ultimo);
    ArquivoComando a;
    a.linha(QStringLiteral("codigouf"), vk::db::Field::textOf(c.value(QStringLiteral("COD_UF_EMI"))).trimmed());
    a.linha(QStringLiteral("ano"), ano);
    if (vk::db::Field::textOf(c.value(QStringLiteral("TIPO_EMI"))).trimmed() != QLatin1String("J"))
        a.linha(4, QStringLiteral("cpf"), SoNumeros(vk::db::Field::textOf(c.value(QStringLiteral("CPF_EMI")))));
    else
        a.linha(4, QStringLiteral("cnpj"), SoNumeros(vk::db::Field::textOf(c.value(QStringLiteral("CNPJ_EMI")))));
    a.linha(QStringLiteral("modelo"), QString::number(modelo));
    a.linha(QStringLiteral("serie"), QString::number(serie));
    a.linha(QStringLiteral("nfeini"), QString::number(primeiro));
    a.linha(QStringLiteral("nfefim"), QString::number(ultimo));
    a.linha(QStringLiteral("Justificativa"), justificativa);
    return entregaOuAvisa(a);
}

bool EmissorNfe::InutilizacaoNFE(const QString& acao, const QString& justificativa, int modelo, const QString& ano, int serie,
                                 int ultimo, int primeiro)
{
    if (acao.toUpper() == QLatin1String("COLETAR_RETORNO")) {
        return avisaResposta(esperaResposta(QStringLiteral("inutiliza"), modelo, ultimo, primeiro, 400, 250), true);
    }
    AjustaCnpj_do_Emitente(m_nfe.tblConfigNFE().FieldByName(QStringLiteral("CNPJ_EMI")).AsString(), QStringLiteral("55"));
    if (!EnviarInutilizacaoNFE(primeiro, ultimo, justificativa, modelo, ano, serie)) return false;
    if (!InutilizacaoNFE(QStringLiteral("COLETAR_RETORNO"), justificativa, modelo, ano, serie, ultimo, primeiro)) return false;
    const QString serieTexto = QString::number(serie);
    const QDate hoje = m_relogio.agora().date();
    try {
        const vk::Gravacao g = gravaNfe([&](TdtmNFE& nfe) {
            for (int n = primeiro; n <= ultimo; ++n) {
                QVariantMap p;
                const QString onde = Condicao_de_Teste(n, modelo, serieTexto, emitente.codFilial, p);
                if (!m_nfe.primeiraLinha(QStringLiteral("DANFENFE"), onde, p).isEmpty()) {
                    p.insert(QStringLiteral("m2"), justificativa.left(400));
                    p.insert(QStringLiteral("d"), hoje);
                    nfe.UPDATEFILE(QStringLiteral("DANFENFE"),
                                     QStringLiteral("STATUS_NFE = 7, DES_STATUS_NFE = 'INUTILIZADA', MENSAGEM_2 = :m2, DATA_ENVIO = :d, "
                                                    "TIMER_ENVIO = 0"),
                                     onde, p);
                } else {
                    // The series keeps its three characters, as every other row of the document.
                    nfe.INSERTFILE(QStringLiteral("DANFENFE"),
                                     {QStringLiteral("NRO_NOTA"), QString::number(n), QStringLiteral("SERIE_NOTA"), serieTexto.left(3),
                                      QStringLiteral("COD_FILIAL"), emitente.codFilial, QStringLiteral("MODELO_NF"), QString::number(modelo),
                                      QStringLiteral("RESULTADO"), QStringLiteral("0"), QStringLiteral("STATUS_NFE"), QStringLiteral("7"),
                                      QStringLiteral("DES_STATUS_NFE"), QStringLiteral("INUTILIZADA"), QStringLiteral("NRO_ALEAT_ENVIO"),
                                      QString::number(n), QStringLiteral("DATA_ENVIO"), hoje.toString(QStringLiteral("MM/dd/yyyy")),
                                      QStringLiteral("TIMER_ENVIO"), QStringLiteral("0")});
                }
            }
        });
        if (!g) vk::ui::ShowMessage(g.motivo());
        return g.gravou();
    } catch (const vk::db::DbError& e) {
        m_nfe.dtmNFERollback();
        vk::ui::ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

// The random code of a document adopted from a reply: the cNF of the reply's key (positions 36
// to 43), else the "cnf" line of the local copy of the document's file.
int EmissorNfe::codigoAleatorioAdotado(const QString& resposta, int numero, int serie)
{
    QFile f(resposta);
    if (f.open(QIODevice::ReadOnly)) {
        const RespostaEmissor r = lerResposta(deWindows1252(f.readAll()), true, false);
        const QString chave = SoNumeros(r.chave);
        if (chave.size() == 44) return chave.mid(35, 8).toInt();
    }
    const QString alvo = arquivoAlvo, alternativo = arquivoAlternativo, local = arquivoLocal;
    Nome_dos_arquivos(QStringLiteral("nota"), QStringLiteral("-fil"), numero, serie);
    QFile copia(arquivoLocal);
    arquivoAlvo = alvo;
    arquivoAlternativo = alternativo;
    arquivoLocal = local;
    if (!copia.open(QIODevice::ReadOnly)) return 0;
    static const QRegularExpression cnf(QStringLiteral("^\\s*cnf\\s*=\\s*(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& linha : deWindows1252(copia.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = cnf.match(linha);
        if (m.hasMatch()) return m.captured(1).toInt();
    }
    return 0;
}

void EmissorNfe::Verifica_Notas_Penduradas()
{
    if (!verificaPenduradas) return;
    const QString pasta = emitente.pastaComunicacao + QStringLiteral("-resp");
    const QString local = vk::os::localPath(pasta) + QLatin1Char('/');
    vk::db::MemTable& notas = m_registro.tblNotas;
    static const QRegularExpression nome(QStringLiteral("^resp-nota(\\d{3})(\\d{9})#(\\d+)\\.txt$"));
    for (const QString& arquivo : GetFileList(pasta, QStringLiteral("resp-nota*.txt"), false)) {
        const QRegularExpressionMatch m = nome.match(arquivo.toLower());
        // Replies of another emitter, or in another name form, are that emitter's to read.
        if (!m.hasMatch() || m.captured(3) != emitente.cnpj) continue;
        const int serie = m.captured(1).toInt();
        const int numero = m.captured(2).toInt();
        const QString serieTexto = QString::number(serie);
        QVariantMap p;
        const QString onde = Condicao_de_Teste(numero, 55, serieTexto, emitente.codFilial, p);
        // A hanging document whose row was not kept is not taken into the list (the panel says why).
        const bool gravou = gravaEstado([&](TdtmNFE& nfe) {
            if (!nfe.primeiraLinha(QStringLiteral("DANFENFE"), onde, p).isEmpty()) {
                p.insert(QStringLiteral("d"), diaEnvio);
                p.insert(QStringLiteral("t"), timerEnvio);
                nfe.UPDATEFILE(QStringLiteral("DANFENFE"),
                                 QStringLiteral("STATUS_NFE = 1, DES_STATUS_NFE = 'REENVIADA', DATA_ENVIO = :d, TIMER_ENVIO = :t"), onde, p);
            } else {
                nfe.INSERTFILE(QStringLiteral("DANFENFE"),
                                 {QStringLiteral("NRO_NOTA"), QString::number(numero), QStringLiteral("SERIE_NOTA"), serieTexto.left(3),
                                  QStringLiteral("COD_FILIAL"), emitente.codFilial, QStringLiteral("MODELO_NF"), QStringLiteral("55"),
                                  QStringLiteral("RESULTADO"), QStringLiteral("0"), QStringLiteral("STATUS_NFE"), QStringLiteral("1"),
                                  QStringLiteral("DES_STATUS_NFE"), QStringLiteral("ENVIADA"), QStringLiteral("NRO_ALEAT_ENVIO"),
                                  QString::number(codigoAleatorioAdotado(local + arquivo, numero, serie)), QStringLiteral("DATA_ENVIO"),
                                  dataEnvio, QStringLiteral("TIMER_ENVIO"), QString::number(timerEnvio)});
            }
        });
        if (!gravou) continue;
        // Read by TimerNota like the documents of this send.
        bool naLista = false;
        for (notas.First(); !notas.Eof(); notas.Next())
            if (numeroDe(campo(notas, "nro_not")) == numero && notas.FieldByName(QStringLiteral("nro_serie_not")).AsInteger() == serie &&
                SoNumeros(campo(notas, "cnpj_emitente")) == emitente.cnpj)
                naLista = true;
        if (!naLista) {
            int chave = 0;
            for (notas.First(); !notas.Eof(); notas.Next()) chave = qMax(chave, notas.FieldByName(QStringLiteral("nota")).AsInteger());
            m_registro.novaNota(chave + 1);
            notas.FieldByName(QStringLiteral("nro_not")).setValue(QString::number(numero));
            notas.FieldByName(QStringLiteral("serie_not")).setValue(serieTexto);
            notas.FieldByName(QStringLiteral("nro_serie_not")).setValue(serie);
            notas.FieldByName(QStringLiteral("cnpj_emitente")).setValue(emitente.cnpj);
            notas.FieldByName(QStringLiteral("Modelo")).setValue(55);
            notas.Post();
        }
    }
    // Stale e-mail replies of this emitter.
    static const QRegularExpression email(QStringLiteral("^resp-email.*#(\\d+)\\.txt$"));
    for (const QString& arquivo : GetFileList(pasta, QStringLiteral("resp-email*.txt"), false)) {
        const QRegularExpressionMatch m = email.match(arquivo.toLower());
        if (m.hasMatch() && m.captured(1) == emitente.cnpj) QFile::remove(local + arquivo);
    }
    abreGrade(qryEnviadas, QStringLiteral("STATUS_NFE = 1"));
    verificaPenduradas = false;
    muda();
}

void EmissorNfe::XML_LerArquivo(const QString& caminho)
{
    lerXmlNoRegistro(caminho, m_registro);
}

} // namespace vk::nfe
