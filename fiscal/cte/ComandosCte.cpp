#include "ComandosCte.h"

#include <core/DialogosArquivo.h>
#include <core/Uteis.h>
#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/Table.h>
#include <platform/ui/ModalDoor.h>

namespace vk::cte {

namespace {

const QString kSemRetorno = QString::fromUtf8("Arquivo de retorno não localizado");

} // namespace

ComandosCte::ComandosCte(TdtmNFE& nfe, vk::nfe::RelogioNfe& relogio) : m_emissor(nfe, m_registro, relogio)
{
    m_registro.TipoDocumento = QStringLiteral("CTE");
}

QVariantMap ComandosCte::configuracao()
{
    // The selection leaves the settings table on the emitter's row.
    vk::db::Table& t = m_emissor.nfe().tblConfigNFE();
    QVariantMap l;
    if (!t.Active() || t.Eof()) return l;
    for (const QString& c : {QStringLiteral("CONTINGENCIA"), QStringLiteral("COD_UF_EMI"), QStringLiteral("CNPJ_EMI"),
                             QStringLiteral("PATH_PRINT_1"), QStringLiteral("PATH_PRINT_2"), QStringLiteral("PATH_PRINT_3")})
        l.insert(c, t.FieldByName(c).AsString().trimmed());
    return l;
}

bool ComandosCte::emContingencia(const QString& cnpj, const QString& mensagem)
{
    m_emissor.AjustaCnpj_do_Emitente(cnpj);
    if (configuracao().value(QStringLiteral("CONTINGENCIA")).toInt() != 2) return false;
    vk::ui::ShowMessage(mensagem);
    return true;
}

bool ComandosCte::entregaOuAvisa(const QString& nome, int serie, int numero, const vk::nfe::ArquivoComando& arquivo)
{
    m_emissor.Nome_dos_arquivos(nome, QStringLiteral("-fil"), serie, numero);
    if (m_emissor.entrega(arquivo.bytes())) return true;
    vk::ui::ShowMessage(QString::fromUtf8("Arquivo não entregue ao emissor:") + QLatin1Char('\n') + m_emissor.erroEntrega);
    return false;
}

int ComandosCte::espera(const QString& tipo, int numero, int serie, int rodadas, int ms)
{
    for (int i = 0; i < rodadas; ++i) {
        const int r = m_emissor.ColetaRetorno(tipo, numero, serie, 57);
        if (r != SemResposta) return r;
        m_emissor.relogio().espera(ms);
    }
    return SemResposta;
}

bool ComandosCte::CancelarCTE(const QString& acao, const QString& cnpj, const QList<int>& documento)
{
    Q_UNUSED(acao);
    if (documento.size() < 2) return false;
    const int numero = documento[0], serie = documento[1];
    if (emContingencia(cnpj, QString::fromUtf8("Modo de operação em contingencia não permitindo cancelamento..."))) return false;
    const CondicaoCte c = m_emissor.RetornaCondicaoCte(numero, serie, 57, m_emissor.CodFilial);
    const QVariantMap linha = m_emissor.linhaDanfe(c);
    if (linha.isEmpty()) {
        vk::ui::ShowMessage(QString::fromUtf8("CTE não localizado no arquivo de DANFES"));
        return false;
    }
    bool ok = false;
    const QString justificativa =
        vk::core::pedeTexto(QStringLiteral("CTE: ") + QString::number(numero) + QString::fromUtf8("  Série: ") + QString::number(serie),
                            QStringLiteral("Justificativa de cancelamento do CTE \n( minimo 15 digitos )"), QString(), &ok);
    if (!ok || justificativa.trimmed().size() < 15) {
        vk::ui::ShowMessage(QString::fromUtf8("Justificativa não informada, ou descrição inferior a 15 digitos"));
        return false;
    }
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("ChaveCTE"), vk::db::Field::textOf(linha.value(QStringLiteral("CHAVE_CTE"))));
    a.linha(QStringLiteral("nProtocolo"), vk::db::Field::textOf(linha.value(QStringLiteral("NPROTOCOLO"))));
    a.linha(QStringLiteral("Justificativa"), justificativa);
    if (!entregaOuAvisa(QStringLiteral("cancelcte"), serie, numero, a)) return false;
    const int r = espera(QStringLiteral("CancelCte"), numero, serie, 400, 250);
    if (r == SemResposta) {
        vk::ui::ShowMessage(kSemRetorno);
        return false;
    }
    const RespostaTransporte resposta = m_emissor.resposta;
    if (r != Sucesso) {
        vk::ui::ShowMessage(QStringLiteral("CTE : ") + QString::number(numero) + QStringLiteral("   nao Cancelado : \nResultado = ") +
                            QString::number(resposta.codigo) + QStringLiteral("\nMensagem = ") + resposta.mensagem);
        return false;
    }
    // Cancelled at the authority: told as done only once its row says so.
    Operacao op(Contexto::daNfe(m_emissor.nfe()));
    m_emissor.atualiza(op.nfe(), c,
                       {{QStringLiteral("STATUS_CTE"), 6}, {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("CANCELADA")},
                        {QStringLiteral("MENSAGEM_4"), resposta.mensagem.left(400)}});
    const vk::Gravacao g = op.commit();
    if (!g) {
        vk::ui::ShowMessage(g.motivo());
        return false;
    }
    vk::ui::ShowMessage(QStringLiteral("CTE : ") + QString::number(numero) + QStringLiteral("   Cancelado com Sucesso: \nMensagem = ") +
                        resposta.mensagem);
    return true;
}

bool ComandosCte::ConsultarCte(const QString& acao, const QString& cnpj, const QList<int>& documento)
{
    Q_UNUSED(acao);
    if (documento.size() < 2) return false;
    const int numero = documento[0], serie = documento[1];
    if (emContingencia(cnpj, QString::fromUtf8("Modo de operação em contingencia nao permitindo consulta..."))) return false;
    const QVariantMap linha = m_emissor.linhaDanfe(m_emissor.RetornaCondicaoCte(numero, serie, 57, m_emissor.CodFilial));
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("ChaveCTE"), vk::db::Field::textOf(linha.value(QStringLiteral("CHAVE_CTE"))));
    if (!entregaOuAvisa(QStringLiteral("consultacte"), serie, numero, a)) return false;
    // The reply stores the state it tells.
    const int r = espera(QStringLiteral("ConsultaCte"), numero, serie, 400, 250);
    if (r == SemResposta) {
        vk::ui::ShowMessage(kSemRetorno);
        return false;
    }
    vk::ui::ShowMessage(QStringLiteral("CTE : ") + QString::number(numero) + QStringLiteral("  Serie: ") + QString::number(serie) +
                        QStringLiteral("\nResultado = ") + QString::number(m_emissor.resposta.codigo) + QStringLiteral("\nMensagem = ") +
                        m_emissor.resposta.mensagem);
    return r == Sucesso;
}

bool ComandosCte::EnviarPrintDanfeCancelada(const QString& chave, int numero, int serie)
{
    if (chave.isEmpty()) return false;
    m_emissor.AjustaCnpj_do_Emitente(chave.mid(6, 14)); // characters 7 to 20 of the key
    const QVariantMap c = configuracao();
    QString impressora = c.value(QStringLiteral("PATH_PRINT_1")).toString();
    if (impressora.isEmpty()) impressora = c.value(QStringLiteral("PATH_PRINT_2")).toString();
    if (impressora.isEmpty()) impressora = c.value(QStringLiteral("PATH_PRINT_3")).toString();
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("ChaveCTE"), chave);
    a.linha(QStringLiteral("Impressora"), impressora);
    if (!entregaOuAvisa(QStringLiteral("dacte"), serie, numero, a)) return false;
    vk::ui::ShowMessage(QStringLiteral("Envio concluido com sucesso"));
    return true;
}

bool ComandosCte::ExportXML(const QString& chave, const QString& destinatario, int numero, int serie)
{
    m_emissor.AjustaCnpj_do_Emitente(chave.mid(6, 14));
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("qual_evento"), QStringLiteral("emailCte"));
    a.linha(QStringLiteral("ChaveCTE"), chave);
    a.linha(QStringLiteral("destinatario"), destinatario);
    a.linha(QStringLiteral("assunto"), QStringLiteral("Exportacao XML Cte ") + QString::number(numero));
    a.linha(QStringLiteral("anexoProtocolo"), QStringLiteral("sim"));
    if (!entregaOuAvisa(QStringLiteral("emailcte"), serie, numero, a)) return false;
    espera(QStringLiteral("EmailCte"), numero, serie, 60, 1000);
    return false;
}

bool ComandosCte::InutilizacaoCte(const QString& modo, const QString& justificativa, int primeiro, int ultimo, int serie,
                                  int modelo, const QString& ano)
{
    Q_UNUSED(modo);
    TdtmNFE& nfe = m_emissor.nfe();
    if (!nfe.tblConfigNFE().Active()) nfe.dtmNFEOpen({QStringLiteral("ConfigNFE")});
    m_emissor.AjustaCnpj_do_Emitente(nfe.tblConfigNFE().FieldByName(QStringLiteral("CNPJ_EMI")).AsString());
    const QVariantMap c = configuracao();
    vk::nfe::ArquivoComando a;
    a.linha(QStringLiteral("qual_evento"), QStringLiteral("inutilizaCte"));
    a.linha(QStringLiteral("codigouf"), c.value(QStringLiteral("COD_UF_EMI")).toString());
    a.linha(QStringLiteral("ano"), ano);
    a.linha(QStringLiteral("cnpj"), m_emissor.CnpjEmitente);
    a.linha(QStringLiteral("modelo"), QString::number(modelo));
    a.linha(QStringLiteral("serie"), QString::number(serie));
    a.linha(QStringLiteral("nCTIni"), QString::number(primeiro));
    a.linha(QStringLiteral("nCTFin"), QString::number(ultimo));
    a.linha(QStringLiteral("Justificativa"), justificativa);
    // The range names the file: its first and last number.
    if (!entregaOuAvisa(QStringLiteral("inutilizacte"), ultimo, primeiro, a)) return false;
    const int r = espera(QStringLiteral("InutilizaCte"), primeiro, ultimo, 400, 250);
    if (r != Sucesso) {
        vk::ui::ShowMessage(r == Falha ? QStringLiteral("Resultado = ") + QString::number(m_emissor.resposta.codigo) +
                                             QStringLiteral("\nMensagem = ") + m_emissor.resposta.mensagem
                                       : kSemRetorno);
        return false;
    }
    MensagemAtencao(QStringLiteral("Mensagem = ") + m_emissor.resposta.mensagem);
    Operacao op(Contexto::daNfe(nfe));
    for (int n = primeiro; n <= ultimo; ++n) {
        const CondicaoCte cond = m_emissor.RetornaCondicaoCte(n, serie, modelo, m_emissor.CodFilial);
        if (!m_emissor.linhaDanfe(cond).isEmpty()) {
            m_emissor.atualiza(op.nfe(), cond,
                               {{QStringLiteral("STATUS_CTE"), 7}, {QStringLiteral("DES_STATUS_CTE"), QStringLiteral("INUTILIZADA")},
                                {QStringLiteral("MENSAGEM_2"), justificativa.left(400)}});
            continue;
        }
        op.nfe().INSERTFILE(QStringLiteral("DANFECTE"),
                            {QStringLiteral("NRO_CTE"), QString::number(n), QStringLiteral("SERIE_CTE"), QString::number(serie),
                             QStringLiteral("COD_FILIAL"), QString::number((QStringLiteral("0") + m_emissor.CodFilial).toLongLong()),
                             QStringLiteral("CNPJ_CTE"), m_emissor.CnpjEmitente, QStringLiteral("MODELO_CTE"), QString::number(modelo),
                             QStringLiteral("STATUS_CTE"), QStringLiteral("7"), QStringLiteral("DES_STATUS_CTE"),
                             QStringLiteral("INUTILIZADA"), QStringLiteral("MENSAGEM_2"), justificativa.left(400),
                             QStringLiteral("DATA_ENVIO"), m_emissor.relogio().agora().date().toString(Qt::ISODate)});
    }
    const vk::Gravacao g = op.commit();
    if (!g) vk::ui::ShowMessage(g.motivo());
    return g.gravou();
}

void instalaComandosCte()
{
    vk::nfe::fabricaEmissorCte() = [](TdtmNFE& nfe, vk::nfe::RelogioNfe& relogio) -> std::unique_ptr<vk::nfe::EmissorCte> {
        return std::make_unique<ComandosCte>(nfe, relogio);
    };
}

} // namespace vk::cte
