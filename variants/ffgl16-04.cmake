# qvorKnobscatter04-v2.1-ffgl16-x64: FFGL 1.6 build with 4 float parameters.
set(VARIANT_BUILD 16)
set(VARIANT_PARAM_COUNT 4)
set(VARIANT_DELIVERABLE "qvorKnobscatter04-v2.1-ffgl16-x64")
set(VARIANT_PLUGIN_NAME "_Knobscatter04")
set(VARIANT_PLUGIN_ID "_K04")
set(VARIANT_DESCRIPTION "Dummy plugin with 4 parameters")
