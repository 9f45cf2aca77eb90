-- One half of a save-and-reopen round trip of Tarnwell in Ardour, run by Ardour's Lua session
-- runner on its Dummy backend (no sound card, no window):
--   ardour7-lua ardour_round_trip.lua save|reopen LV2|VST3 PLUGIN_ID SESSION_DIR
-- save:   new session, a MIDI track with Tarnwell as its instrument, Timbre Modulation moved to 30 %
--         of its range, notes played while the transport rolls, session saved.
-- reopen: (a new process) opens that session, reads the parameter, rolls again, reads it again.
-- Each reading of Ardour's control is printed as "READ <when> <value>" and saved as the snapshot <when>,
-- which holds the plug-in's own state. "SAVED" follows once all is read and saved, "OK" once the
-- session is closed; "FAIL <why>" ends a failure, which also exits non-zero.

local phase, format, pluginId, dir = arg[1], arg[2], arg[3], arg[4]
local sessionName = "round-trip"
local label = "Timbre Modulation"

local function fail (why)
	print ("FAIL " .. why)
	if Session then close_session () end
	error (why, 0)
end

local pluginType = ({ LV2 = ARDOUR.PluginType.LV2, VST3 = ARDOUR.PluginType.VST3 })[format]
if not (phase and pluginType and pluginId and dir) then
	fail ("usage: ardour_round_trip.lua save|reopen LV2|VST3 PLUGIN_ID SESSION_DIR")
end

AudioEngine:set_backend ("None (Dummy)", "", "")
if AudioEngine:current_backend_name () ~= "Dummy" then fail ("the Dummy backend is not available") end

local function tarnwellOn (route)
	for i = 0, 16 do
		local processor = route:nth_processor (i)
		if processor:isnil () then break end
		local insert = processor:to_insert ()
		if not insert:isnil () and insert:type () == pluginType then
			local plugin = insert:plugin (0)
			if plugin:unique_id () == pluginId or plugin:name () == pluginId then return insert end
		end
	end
	fail ("Tarnwell is not on the track")
end

local function control (insert)
	local automatable = insert:to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local c = automatable:automation_control (parameter, false)
		if not c:isnil () and c:desc ().label == label then return c end
	end
	fail ("the plug-in has no control named '" .. label .. "'")
end

-- Ardour's control, and a snapshot named after the moment, which holds the plug-in's own state.
local function report (when, insert)
	print (string.format ("READ %s %.6f", when, control (insert):get_value ()))
	if Session:save_state (when, false, false, false) ~= 0 then fail ("the session could not be saved") end
end

local function play (track, seconds)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	-- A loaded machine may take a while to start the transport.
	for _ = 1, 100 do
		if Session:transport_rolling () then break end
		sleep (0.1)
	end
	if not Session:transport_rolling () then fail ("the transport does not roll") end
	local parser = ARDOUR.RawMidiParser ()
	for _, byte in ipairs ({ 0x90, 60, 100, 0x90, 67, 90, 0x80, 60, 0, 0x80, 67, 0 }) do
		if parser:process_byte (byte) then
			track:write_immediate_event (Evoral.EventType.MIDI_EVENT, parser:buffer_size (), parser:midi_buffer ())
			sleep (0.1)
		end
	end
	sleep (seconds)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	sleep (0.3)
end

if phase == "save" then
	if not create_session (dir, sessionName, 48000) then fail ("no session could be made in " .. dir) end
	local info = ARDOUR.LuaAPI.new_plugin_info (pluginId, pluginType)
	if info:isnil () then fail ("Ardour does not find the " .. format .. " '" .. pluginId .. "'") end

	local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
		ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), false, info, nil, nil, 1, "Tarnwell",
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	if tracks:size () ~= 1 then fail ("no MIDI track could be added") end
	local track = tracks:front ()
	local insert = tarnwellOn (track)

	local c = control (insert)
	c:set_value (c:lower () + 0.3 * (c:upper () - c:lower ()), PBD.GroupControlDisposition.NoGroup)
	report ("set", insert)
	play (track, 1.5)
	report ("played", insert)
	if Session:save_state ("", false, false, false) ~= 0 then fail ("the session could not be saved") end
elseif phase == "reopen" then
	if not load_session (dir, sessionName) then fail ("the saved session does not open") end
	local route = Session:route_by_name ("Tarnwell")
	if route:isnil () then fail ("the track is gone") end
	local insert = tarnwellOn (route)
	report ("reopened", insert)
	play (route:to_track ():to_midi_track (), 1.5)
	report ("replayed", insert)
else
	fail ("unknown phase " .. phase)
end

-- Everything is read and saved; what follows is only the closing.
print ("SAVED")
close_session ()
print ("OK")
