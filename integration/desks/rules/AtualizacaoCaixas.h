#pragma once
// The desk data update during the day: desks of the first kind receive new product, tax,
// customer and password text files from their base folder; newer-program desks receive the
// update files written in the program's folder. Files written in a run serve the following
// desks of that run.
#include "AberturaCaixas.h"
#include "AtualizacaoNovoPdv.h"

namespace vk::caixas {

struct AtualizacaoDoCaixa {
    bool transferido = false;
    QStringList mensagens;
};

class AtualizacaoDosCaixas {
public:
    AtualizacaoDosCaixas(const Contexto& ctx, const OpcoesBase& opcoes, const Andamento& andamento, const QString& pastaPrograma)
        : m_ctx(ctx), m_opcoes(opcoes), m_andamento(andamento), m_pastaPrograma(pastaPrograma)
    {
    }
    AtualizacaoDoCaixa atualiza(const Caixa& caixa);

private:
    AtualizacaoDoCaixa primeiroTipo(const Caixa& caixa);
    AtualizacaoDoCaixa modeloNovo(const Caixa& caixa);

    Contexto m_ctx;
    OpcoesBase m_opcoes;
    Andamento m_andamento;
    QString m_pastaPrograma;
    bool m_primeiroTipoGravado = false;
    bool m_novoGravado = false;
    QString m_novoDe; // whose company the newer-program files carry: empty for the current one
};

} // namespace vk::caixas
